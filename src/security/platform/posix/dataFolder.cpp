// The data folder on Linux and other POSIX systems: the XDG data folder of the
// user.
#include "security/dataFolder.h"

#include "security/platform/posix/xdgDataFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace taktwerk {

namespace {

bool isAbsolute(const char* value) {
    return value != nullptr && value[0] == '/';
}

// The home folder from the user database, for processes started without HOME.
std::optional<std::string> accountHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        !isAbsolute(found->pw_dir)) {
        return std::nullopt;
    }
    return std::string(found->pw_dir);
}

} // namespace

std::optional<std::filesystem::path> userDataFolderFor(const char* xdgDataHome, const char* home) {
    if (isAbsolute(xdgDataHome)) {
        return std::filesystem::path(xdgDataHome) / APPLICATION_ID;
    }
    if (isAbsolute(home)) {
        return std::filesystem::path(home) / ".local" / "share" / APPLICATION_ID;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> userDataFolder() {
    const char* home = std::getenv("HOME");
    if (auto folder = userDataFolderFor(std::getenv("XDG_DATA_HOME"), home)) {
        return folder;
    }
    if (auto fallbackHome = accountHome()) {
        return userDataFolderFor(nullptr, fallbackHome->c_str());
    }
    return std::nullopt;
}

} // namespace taktwerk
