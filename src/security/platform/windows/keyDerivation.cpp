/*
 * Derives key bytes from a secret and a salt with PBKDF2-HMAC-SHA256 through CNG, refusing input
 * whose sizes CNG's ULONG parameters cannot hold.
 */
#include "security/platform/cryptoPrimitives.h"
#include "security/platform/windows/cngHandles.h"

#include <climits>

namespace taktwerk::platform {

bool pbkdf2HmacSha256(std::string_view secret, const std::vector<unsigned char>& salt, int iterations,
                      unsigned char* output, std::size_t outputLength) {
    // Fewer than one iteration is refused, and every length must fit a ULONG, since the casts
    // below would otherwise cut it short without notice.
    if (iterations < 1 || secret.size() > ULONG_MAX || salt.size() > ULONG_MAX || outputLength > ULONG_MAX) {
        return false;
    }
    // The HMAC flag turns the SHA-256 provider into the pseudo-random function PBKDF2 needs; the
    // handle closes on either return.
    AlgorithmHandle hmac = openAlgorithm(BCRYPT_SHA256_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
    if (!hmac) {
        return false;
    }
    // CNG takes the buffers as non-const pointers but only reads them.
    auto* password = reinterpret_cast<PUCHAR>(const_cast<char*>(secret.data()));
    auto* saltBytes = const_cast<PUCHAR>(salt.data());
    return BCRYPT_SUCCESS(BCryptDeriveKeyPBKDF2(
        hmac.get(), password, static_cast<ULONG>(secret.size()), saltBytes, static_cast<ULONG>(salt.size()),
        static_cast<ULONGLONG>(iterations), output, static_cast<ULONG>(outputLength), 0));
}

} // namespace taktwerk::platform
