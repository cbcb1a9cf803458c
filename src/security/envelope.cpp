#include "security/envelope.h"

#include "security/base64.h"
#include "security/randomBytes.h"

#include <climits>
#include <memory>
#include <openssl/evp.h>
#include <openssl/sha.h>

namespace taktwerk {

namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

} // namespace

std::optional<AesKey> importAesKey(const SecretBytes& bytes) {
    if (bytes.size() != AES_KEY_LENGTH) {
        return std::nullopt;
    }
    return AesKey(bytes);
}

Result<Json> encryptString(std::string_view plainText, const AesKey& key) {
    const Failure failure{"Verschlüsselung fehlgeschlagen"};
    auto iv = randomBytes(IV_LENGTH);
    if (!iv || plainText.size() > static_cast<std::size_t>(INT_MAX) - TAG_LENGTH) {
        return failure;
    }
    CipherContext context(EVP_CIPHER_CTX_new());
    std::string output(plainText.size() + TAG_LENGTH, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int length = 0;
    int finalLength = 0;
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(IV_LENGTH), nullptr) !=
            1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.bytes().data(), iv->data()) != 1 ||
        EVP_EncryptUpdate(context.get(), out, &length,
                          reinterpret_cast<const unsigned char*>(plainText.data()),
                          static_cast<int>(plainText.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + length, &finalLength) != 1 ||
        static_cast<std::size_t>(length + finalLength) != plainText.size() ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TAG_LENGTH),
                            out + plainText.size()) != 1) {
        return failure;
    }
    Json envelope = Json::object();
    envelope["iv"] = bytesToBase64(iv.value());
    envelope["data"] = bytesToBase64(output);
    return envelope;
}

std::optional<std::string> decryptString(const Json& payload, const AesKey& key) {
    if (!isEncryptedStringPayload(payload)) {
        return std::nullopt;
    }
    auto iv = base64ToBytes(payload["iv"].get_ref<const std::string&>());
    auto data = base64ToBytes(payload["data"].get_ref<const std::string&>());
    // The IV must be the 12 bytes of this format: GCM accepts other lengths, but
    // no envelope of this application has them.
    if (!iv || !data || iv->size() != IV_LENGTH || data->size() < TAG_LENGTH ||
        data->size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    std::size_t cipherLength = data->size() - TAG_LENGTH;
    std::string plain(cipherLength, '\0');
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(IV_LENGTH), nullptr) !=
            1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.bytes().data(), iv->data()) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                          data->data(), static_cast<int>(cipherLength)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TAG_LENGTH),
                            data->data() + cipherLength) != 1 ||
        EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + length,
                            &finalLength) != 1) {
        // The unverified plaintext must not leave this function.
        wipeText(plain);
        return std::nullopt;
    }
    plain.resize(static_cast<std::size_t>(length + finalLength));
    return plain;
}

bool isEncryptedStringPayload(const Json& value) {
    return value.is_object() && value.contains("iv") && value["iv"].is_string() && value.contains("data") &&
           value["data"].is_string();
}

std::string dataKeyFingerprint(const SecretBytes& dataKeyBytes) {
    if (dataKeyBytes.empty()) {
        return "";
    }
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(dataKeyBytes.data(), dataKeyBytes.size(), digest);
    return bytesToBase64(digest, sizeof digest);
}

} // namespace taktwerk
