#include "security/platform/cryptoPrimitives.h"

#include <algorithm>
#include <climits>
#include <openssl/rand.h>

namespace taktwerk::platform {

bool fillSecureRandom(unsigned char* bytes, std::size_t length) {
    // RAND_bytes takes an int count; larger requests go in parts.
    while (length > 0) {
        std::size_t part = std::min(length, static_cast<std::size_t>(INT_MAX));
        if (RAND_bytes(bytes, static_cast<int>(part)) != 1) {
            return false;
        }
        bytes += part;
        length -= part;
    }
    return true;
}

} // namespace taktwerk::platform
