// The XDG base directory rule for the data folder, a function of the environment
// values so that it can be checked without changing the environment.
#pragma once

#include <filesystem>
#include <optional>

namespace taktwerk {

// The data folder for the given environment values (either may be null):
// $XDG_DATA_HOME/de.taktwerk.app when XDG_DATA_HOME is an absolute path (the XDG
// rules ignore relative values), else $HOME/.local/share/de.taktwerk.app when HOME
// is an absolute path, else nothing.
std::optional<std::filesystem::path> userDataFolderFor(const char* xdgDataHome, const char* home);

} // namespace taktwerk
