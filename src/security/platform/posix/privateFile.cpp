/*
 * Creates the owner-only database file atomically: O_EXCL makes creation and the existence check
 * one step, and an existing file counts as success.
 */
#include "security/platform/privateFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taktwerk::platform {

std::optional<std::string> createPrivateFileIfMissing(const std::filesystem::path& file) {
    int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor >= 0) {
        ::close(descriptor);
        return std::nullopt;
    }
    // EEXIST means the file was already there; it was neither opened nor changed.
    if (errno == EEXIST) {
        return std::nullopt;
    }
    return std::string(std::strerror(errno));
}

} // namespace taktwerk::platform
