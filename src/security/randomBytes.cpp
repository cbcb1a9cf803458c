#include "security/randomBytes.h"

#include <climits>
#include <openssl/rand.h>

namespace taktwerk {

Result<SecretBytes> randomBytes(std::size_t length) {
    SecretBytes bytes(length);
    if (length > static_cast<std::size_t>(INT_MAX) ||
        (length > 0 && RAND_bytes(bytes.data(), static_cast<int>(length)) != 1)) {
        return Failure{"Zufallsquelle nicht verfügbar"};
    }
    return bytes;
}

} // namespace taktwerk
