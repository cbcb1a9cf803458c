#include "state/platform/systemRandom.h"

// windows.h declares the types bcrypt.h builds on, so it comes first.
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on
#include <climits>

namespace taktwerk::platform {

bool fillSystemRandom(std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        std::size_t part = count < ULONG_MAX ? count : ULONG_MAX;
        if (!BCRYPT_SUCCESS(
                BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(part), BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            return false;
        }
        bytes += part;
        count -= part;
    }
    return true;
}

} // namespace taktwerk::platform
