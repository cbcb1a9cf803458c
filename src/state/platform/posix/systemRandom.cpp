/*
 * Fills the buffer through repeated getrandom calls, since one call may return fewer bytes than
 * asked; an interrupted call is retried and any other error fails.
 */
#include "state/platform/systemRandom.h"

#include <cerrno>
#include <sys/random.h>

namespace taktwerk::platform {

bool fillSystemRandom(std::uint8_t* bytes, std::size_t count) {
    std::size_t filled = 0;
    while (filled < count) {
        ssize_t got = getrandom(bytes + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace taktwerk::platform
