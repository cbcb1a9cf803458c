// The data folder on Windows: %LOCALAPPDATA%\Taktwerk, found through the
// known-folder API (the environment variable may be missing or stale).
#include "security/dataFolder.h"

// windows.h declares the types the shell headers build on, so it comes first.
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

namespace taktwerk {

std::optional<std::filesystem::path> userDataFolder() {
    PWSTR localAppData = nullptr;
    HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &localAppData);
    std::optional<std::filesystem::path> folder;
    if (SUCCEEDED(result) && localAppData != nullptr) {
        folder = std::filesystem::path(localAppData) / WINDOWS_FOLDER_NAME;
    }
    // The caller frees the text even when the call fails.
    CoTaskMemFree(localAppData);
    return folder;
}

} // namespace taktwerk
