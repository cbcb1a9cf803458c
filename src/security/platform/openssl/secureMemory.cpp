/*
 * Wipes secrets and compares them through OpenSSL's cleanse and constant-time compare.
 */
#include "security/platform/cryptoPrimitives.h"

#include <openssl/crypto.h>

namespace taktwerk::platform {

void secureWipe(void* data, std::size_t length) {
    OPENSSL_cleanse(data, length);
}

bool constantTimeEqual(const unsigned char* first, const unsigned char* second, std::size_t length) {
    // CRYPTO_memcmp returns zero only when the ranges are equal.
    return CRYPTO_memcmp(first, second, length) == 0;
}

} // namespace taktwerk::platform
