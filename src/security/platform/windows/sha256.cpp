/*
 * Computes a SHA-256 digest through CNG: a hash object is created, fed the data in ULONG-sized
 * parts, then finished into the digest.
 */
#include "security/platform/cryptoPrimitives.h"
#include "security/platform/windows/cngHandles.h"

#include <climits>

namespace taktwerk::platform {

bool sha256(const unsigned char* data, std::size_t length, std::array<unsigned char, SHA256_LENGTH>& digest) {
    AlgorithmHandle algorithm = openAlgorithm(BCRYPT_SHA256_ALGORITHM);
    BCRYPT_HASH_HANDLE handle = nullptr;
    if (!algorithm ||
        !BCRYPT_SUCCESS(BCryptCreateHash(algorithm.get(), &handle, nullptr, 0, nullptr, 0, 0))) {
        return false;
    }
    // It is wrapped only after creation succeeds, so the object is destroyed on every later
    // return.
    HashHandle hash(handle);
    // BCryptHashData takes a ULONG count; longer data goes in parts.
    while (length > 0) {
        // Example: with 5 GiB of data the first part is 4294967295 bytes and the second the
        // remaining 1073741825.
        std::size_t part = length < ULONG_MAX ? length : ULONG_MAX;
        if (!BCRYPT_SUCCESS(
                BCryptHashData(hash.get(), const_cast<PUCHAR>(data), static_cast<ULONG>(part), 0))) {
            return false;
        }
        data += part;
        length -= part;
    }
    // Empty data skips the loop and gives the digest of no input.
    return BCRYPT_SUCCESS(BCryptFinishHash(hash.get(), digest.data(), static_cast<ULONG>(digest.size()), 0));
}

} // namespace taktwerk::platform
