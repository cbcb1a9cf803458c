/*
 * Computes the SHA-256 digest of a buffer with OpenSSL's one-shot SHA256, succeeding when it
 * returns a digest.
 */
#include "security/platform/cryptoPrimitives.h"

#include <openssl/sha.h>

namespace taktwerk::platform {

bool sha256(const unsigned char* data, std::size_t length, std::array<unsigned char, SHA256_LENGTH>& digest) {
    return SHA256(data, length, digest.data()) != nullptr;
}

} // namespace taktwerk::platform
