#include "security/platform/cryptoPrimitives.h"
#include "security/platform/windows/cngHandles.h"

#include <climits>

namespace taktwerk::platform {

bool fillSecureRandom(unsigned char* bytes, std::size_t length) {
    // BCryptGenRandom takes a ULONG count; larger requests go in parts.
    while (length > 0) {
        std::size_t part = length < ULONG_MAX ? length : ULONG_MAX;
        if (!BCRYPT_SUCCESS(
                BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(part), BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            return false;
        }
        bytes += part;
        length -= part;
    }
    return true;
}

} // namespace taktwerk::platform
