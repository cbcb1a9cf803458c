#include "security/platform/cryptoPrimitives.h"
#include "security/platform/windows/cngHandles.h"

#include <climits>

namespace taktwerk::platform {

namespace {

inline constexpr std::size_t AES_256_KEY_LENGTH = 32;

// An AES-256 key in GCM chaining mode; empty when CNG refuses it.
KeyHandle gcmKey(const AlgorithmHandle& aes, const unsigned char* key) {
    BCRYPT_KEY_HANDLE handle = nullptr;
    if (!aes ||
        !BCRYPT_SUCCESS(
            BCryptSetProperty(aes.get(), BCRYPT_CHAINING_MODE,
                              reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_GCM)),
                              sizeof(BCRYPT_CHAIN_MODE_GCM), 0)) ||
        !BCRYPT_SUCCESS(BCryptGenerateSymmetricKey(aes.get(), &handle, nullptr, 0, const_cast<PUCHAR>(key),
                                                   static_cast<ULONG>(AES_256_KEY_LENGTH), 0))) {
        return nullptr;
    }
    return KeyHandle(handle);
}

BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO gcmInfo(const unsigned char* iv, unsigned char* tag) {
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
    BCRYPT_INIT_AUTH_MODE_INFO(info);
    info.pbNonce = const_cast<PUCHAR>(iv);
    info.cbNonce = static_cast<ULONG>(GCM_IV_LENGTH);
    info.pbTag = tag;
    info.cbTag = static_cast<ULONG>(GCM_TAG_LENGTH);
    return info;
}

} // namespace

bool aesGcmEncrypt(const unsigned char* key, const unsigned char* iv, std::string_view plainText,
                   const CipherSink& sink, unsigned char* tag) {
    // One call over the whole text: CNG could chain calls over slices, but Wine,
    // where the Windows build is tested, does not implement chained GCM calls. The
    // ciphertext is therefore held once in full before it goes to the sink.
    if (plainText.size() > ULONG_MAX) {
        return false;
    }
    AlgorithmHandle aes = openAlgorithm(BCRYPT_AES_ALGORITHM);
    KeyHandle keyHandle = gcmKey(aes, key);
    if (!keyHandle) {
        return false;
    }
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = gcmInfo(iv, tag);
    std::vector<unsigned char> cipher(plainText.size());
    ULONG written = 0;
    auto* input = reinterpret_cast<PUCHAR>(const_cast<char*>(plainText.data()));
    if (!BCRYPT_SUCCESS(BCryptEncrypt(keyHandle.get(), input, static_cast<ULONG>(plainText.size()), &info,
                                      nullptr, 0, cipher.data(), static_cast<ULONG>(cipher.size()), &written,
                                      0)) ||
        written != cipher.size()) {
        return false;
    }
    sink(cipher.data(), cipher.size());
    return true;
}

bool aesGcmDecrypt(const unsigned char* key, const unsigned char* iv, const unsigned char* cipher,
                   std::size_t cipherLength, const unsigned char* tag, unsigned char* plain) {
    if (cipherLength > ULONG_MAX) {
        return false;
    }
    AlgorithmHandle aes = openAlgorithm(BCRYPT_AES_ALGORITHM);
    KeyHandle keyHandle = gcmKey(aes, key);
    if (!keyHandle) {
        return false;
    }
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = gcmInfo(iv, const_cast<unsigned char*>(tag));
    ULONG written = 0;
    // A tag that does not verify gives STATUS_AUTH_TAG_MISMATCH.
    return BCRYPT_SUCCESS(BCryptDecrypt(keyHandle.get(), const_cast<PUCHAR>(cipher),
                                        static_cast<ULONG>(cipherLength), &info, nullptr, 0, plain,
                                        static_cast<ULONG>(cipherLength), &written, 0)) &&
           written == cipherLength;
}

} // namespace taktwerk::platform
