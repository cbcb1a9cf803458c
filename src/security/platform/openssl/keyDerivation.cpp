/*
 * Derives PBKDF2-HMAC-SHA-256 bytes with OpenSSL, and refuses inputs that its int parameters
 * cannot carry.
 */
#include "security/platform/cryptoPrimitives.h"

#include <climits>
#include <openssl/evp.h>

namespace taktwerk::platform {

bool pbkdf2HmacSha256(std::string_view secret, const std::vector<unsigned char>& salt, int iterations,
                      unsigned char* output, std::size_t outputLength) {
    // A count below 1, or any length above INT_MAX, returns false before OpenSSL is called, so the
    // int casts below never truncate.
    if (iterations < 1 || secret.size() > static_cast<std::size_t>(INT_MAX) ||
        salt.size() > static_cast<std::size_t>(INT_MAX) || outputLength > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    return PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(),
                             static_cast<int>(outputLength), output) == 1;
}

} // namespace taktwerk::platform
