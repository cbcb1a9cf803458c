// The `write` side of the store vectors.
#pragma once

#include <filesystem>
#include <string>

namespace taktwerk::vectors {

// Sets up a store in `folder` with PASSWORD as the program's first start does,
// saves the fixed record through the save queue's write step, and writes the
// stored entries and the backup export beside it (see vectorFiles.h). Returns ""
// on success, else what went wrong.
std::string writeVectors(const std::filesystem::path& folder);

} // namespace taktwerk::vectors
