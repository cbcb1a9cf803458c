// Where the local store lives: the per-user data folder. On Linux it is named
// after the application identifier and follows the XDG base directory rules; on
// Windows it is %LOCALAPPDATA%\Taktwerk. The build picks the platform's file
// (platform/posix/ or platform/windows/).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace taktwerk {

inline constexpr const char* APPLICATION_ID = "de.taktwerk.app";
// The folder below %LOCALAPPDATA% on Windows.
inline constexpr const char* WINDOWS_FOLDER_NAME = "Taktwerk";

// The data folder of the running process. Linux: from XDG_DATA_HOME and HOME; when
// HOME is unset, the home folder of the user account. Windows: the local
// application data folder of the user. Nothing when no folder can be found.
std::optional<std::filesystem::path> userDataFolder();

} // namespace taktwerk
