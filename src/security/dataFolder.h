// Where the local store lives: the per-user data folder named after the
// application identifier, following the XDG base directory rules.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace taktwerk {

inline constexpr const char* APPLICATION_ID = "de.taktwerk.app";

// The data folder for the given environment values (either may be null):
// $XDG_DATA_HOME/de.taktwerk.app when XDG_DATA_HOME is an absolute path (the XDG
// rules ignore relative values), else $HOME/.local/share/de.taktwerk.app when HOME
// is an absolute path, else nothing.
std::optional<std::filesystem::path> userDataFolderFor(const char* xdgDataHome, const char* home);

// The data folder of the running process, from XDG_DATA_HOME and HOME; when HOME is
// unset, the home folder of the user account. Nothing when no folder can be found.
std::optional<std::filesystem::path> userDataFolder();

} // namespace taktwerk
