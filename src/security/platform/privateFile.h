// Creating the store's database file so that only its owner can use it; the
// build picks one implementation file per platform (platform/posix/,
// platform/windows/).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace taktwerk::platform {

// Creates an empty file that only the current user can read and write, unless a
// file of that name exists (it is then left exactly as it is). Nothing on
// success; else the reason in the system's words.
std::optional<std::string> createPrivateFileIfMissing(const std::filesystem::path& file);

} // namespace taktwerk::platform
