#include "security/platform/privateFile.h"

#include <system_error>
#include <windows.h>

namespace taktwerk::platform {

std::optional<std::string> createPrivateFileIfMissing(const std::filesystem::path& file) {
    // The file inherits the access list of its folder below %LOCALAPPDATA%, which
    // grants access to the user (and the system and administrators) only.
    HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return std::nullopt;
    }
    DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS) {
        return std::nullopt;
    }
    return std::system_category().message(static_cast<int>(error));
}

} // namespace taktwerk::platform
