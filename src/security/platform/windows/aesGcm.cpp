#include "security/platform/cryptoPrimitives.h"
#include "security/platform/windows/cngHandles.h"

#include <climits>
#include <cstring>
#include <cwchar>

namespace taktwerk::platform {

namespace {

inline constexpr std::size_t AES_256_KEY_LENGTH = 32;

// An AES-256 key in the given chaining mode (BCRYPT_CHAIN_MODE_GCM, ..._ECB);
// empty when CNG refuses it.
KeyHandle aesKey(const AlgorithmHandle& aes, const wchar_t* chainingMode, const unsigned char* key) {
    BCRYPT_KEY_HANDLE handle = nullptr;
    auto* mode = reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(chainingMode));
    auto modeSize = static_cast<ULONG>((std::wcslen(chainingMode) + 1) * sizeof(wchar_t));
    if (!aes || !BCRYPT_SUCCESS(BCryptSetProperty(aes.get(), BCRYPT_CHAINING_MODE, mode, modeSize, 0)) ||
        !BCRYPT_SUCCESS(BCryptGenerateSymmetricKey(aes.get(), &handle, nullptr, 0, const_cast<PUCHAR>(key),
                                                   static_cast<ULONG>(AES_256_KEY_LENGTH), 0))) {
        return nullptr;
    }
    return KeyHandle(handle);
}

// The tag of an empty text. Without data and additional data the GHASH input is
// the all-zero length block, whose hash is zero, so the tag is the encrypted
// first counter block J0 = IV || 00000001 (NIST SP 800-38D, 7.1). It is computed
// here because CNG under Wine neither tags nor verifies empty input correctly.
bool emptyTextTag(const unsigned char* key, const unsigned char* iv, unsigned char* tag) {
    AlgorithmHandle aes = openAlgorithm(BCRYPT_AES_ALGORITHM);
    KeyHandle keyHandle = aesKey(aes, BCRYPT_CHAIN_MODE_ECB, key);
    unsigned char counterBlock[16] = {};
    std::memcpy(counterBlock, iv, GCM_IV_LENGTH);
    counterBlock[15] = 1;
    ULONG written = 0;
    return keyHandle &&
           BCRYPT_SUCCESS(BCryptEncrypt(keyHandle.get(), counterBlock, sizeof counterBlock, nullptr, nullptr,
                                        0, tag, static_cast<ULONG>(GCM_TAG_LENGTH), &written, 0)) &&
           written == GCM_TAG_LENGTH;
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
    if (plainText.empty()) {
        return emptyTextTag(key, iv, tag);
    }
    AlgorithmHandle aes = openAlgorithm(BCRYPT_AES_ALGORITHM);
    KeyHandle keyHandle = aesKey(aes, BCRYPT_CHAIN_MODE_GCM, key);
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
    if (cipherLength == 0) {
        unsigned char expected[GCM_TAG_LENGTH];
        return emptyTextTag(key, iv, expected) && constantTimeEqual(expected, tag, GCM_TAG_LENGTH);
    }
    AlgorithmHandle aes = openAlgorithm(BCRYPT_AES_ALGORITHM);
    KeyHandle keyHandle = aesKey(aes, BCRYPT_CHAIN_MODE_GCM, key);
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
