/*
 * Implements AES-256-GCM with OpenSSL's EVP interface. Encryption passes ciphertext to the sink in
 * 48 KiB slices and fetches the tag after the final step. Decryption runs in one update, and the
 * tag is checked at the final step. Each call owns its context through a unique_ptr, so every
 * early return frees it.
 */
#include "security/platform/cryptoPrimitives.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <openssl/evp.h>

namespace taktwerk::platform {

namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

} // namespace

bool aesGcmEncrypt(const unsigned char* key, const unsigned char* iv, std::string_view plainText,
                   const CipherSink& sink, unsigned char* tag) {
    // The ciphertext goes to the sink a slice at a time, so that a large record is
    // never held in full as raw ciphertext.
    constexpr std::size_t SLICE = 48 * 1024;
    CipherContext context(EVP_CIPHER_CTX_new());
    // The cipher is chosen first, then the IV length is set, and only then are the key and IV
    // supplied.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(GCM_IV_LENGTH),
                            nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key, iv) != 1) {
        return false;
    }
    // The extra block of room covers the most that one update may output beyond its input.
    std::vector<unsigned char> buffer(SLICE + EVP_MAX_BLOCK_LENGTH);
    const auto* input = reinterpret_cast<const unsigned char*>(plainText.data());
    // An empty plaintext skips this loop, and only the final step and the tag follow. For 100 KiB,
    // the slices are 48, 48 and 4 KiB.
    for (std::size_t offset = 0; offset < plainText.size(); offset += SLICE) {
        std::size_t length = std::min(SLICE, plainText.size() - offset);
        int produced = 0;
        // A slice is at most 48 KiB, so the int cast cannot truncate.
        if (EVP_EncryptUpdate(context.get(), buffer.data(), &produced, input + offset,
                              static_cast<int>(length)) != 1) {
            return false;
        }
        sink(buffer.data(), static_cast<std::size_t>(produced));
    }
    int produced = 0;
    if (EVP_EncryptFinal_ex(context.get(), buffer.data(), &produced) != 1) {
        return false;
    }
    sink(buffer.data(), static_cast<std::size_t>(produced));
    // The tag is only available after EVP_EncryptFinal_ex has succeeded.
    return EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(GCM_TAG_LENGTH), tag) ==
           1;
}

bool aesGcmDecrypt(const unsigned char* key, const unsigned char* iv, const unsigned char* cipher,
                   std::size_t cipherLength, const unsigned char* tag, unsigned char* plain) {
    // EVP takes an int length, so a larger input is refused before any context exists.
    if (cipherLength > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    // The tag must be set after the update and before the final step, which does the verification.
    // If the final step fails, `plain` already holds the unverified output.
    return context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
           EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(GCM_IV_LENGTH),
                               nullptr) == 1 &&
           EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key, iv) == 1 &&
           EVP_DecryptUpdate(context.get(), plain, &length, cipher, static_cast<int>(cipherLength)) == 1 &&
           EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(GCM_TAG_LENGTH),
                               const_cast<unsigned char*>(tag)) == 1 &&
           EVP_DecryptFinal_ex(context.get(), plain + length, &finalLength) == 1;
}

} // namespace taktwerk::platform
