/*
 * Fills a SecretBytes buffer of the requested length from the platform random source, or returns a
 * failure message.
 */
#include "security/randomBytes.h"

#include "security/platform/cryptoPrimitives.h"

namespace taktwerk {

Result<SecretBytes> randomBytes(std::size_t length) {
    SecretBytes bytes(length);
    if (!platform::fillSecureRandom(bytes.data(), length)) {
        return Failure{"Zufallsquelle nicht verfügbar"};
    }
    return bytes;
}

} // namespace taktwerk
