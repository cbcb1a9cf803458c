#include "security/envelope.h"

#include "security/base64.h"
#include "security/randomBytes.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <vector>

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

namespace {

// Encrypts `plainText` under key and IV and appends the Base64 of ciphertext and
// tag to `out`, a slice at a time, so that a large record is never held a third
// time as raw ciphertext. False when the cipher fails.
bool appendEncryptedBase64(std::string& out, std::string_view plainText, const AesKey& key,
                           const unsigned char* iv) {
    constexpr std::size_t SLICE = 48 * 1024; // a multiple of 3: whole Base64 groups
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(IV_LENGTH), nullptr) !=
            1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.bytes().data(), iv) != 1) {
        return false;
    }
    // Bytes 0..carried-1 of the buffer are ciphertext not yet encoded (fewer than 3).
    std::vector<unsigned char> buffer(SLICE + 2 + TAG_LENGTH + EVP_MAX_BLOCK_LENGTH);
    std::size_t carried = 0;
    const auto* input = reinterpret_cast<const unsigned char*>(plainText.data());
    for (std::size_t offset = 0; offset < plainText.size(); offset += SLICE) {
        std::size_t length = std::min(SLICE, plainText.size() - offset);
        int produced = 0;
        if (EVP_EncryptUpdate(context.get(), buffer.data() + carried, &produced, input + offset,
                              static_cast<int>(length)) != 1) {
            return false;
        }
        std::size_t available = carried + static_cast<std::size_t>(produced);
        std::size_t encodable = available - available % 3;
        appendBase64(out, buffer.data(), encodable);
        carried = available - encodable;
        std::copy(buffer.data() + encodable, buffer.data() + available, buffer.data());
    }
    int produced = 0;
    if (EVP_EncryptFinal_ex(context.get(), buffer.data() + carried, &produced) != 1) {
        return false;
    }
    carried += static_cast<std::size_t>(produced);
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TAG_LENGTH),
                            buffer.data() + carried) != 1) {
        return false;
    }
    appendBase64(out, buffer.data(), carried + TAG_LENGTH);
    return true;
}

} // namespace

Result<Json> encryptString(std::string_view plainText, const AesKey& key) {
    const Failure failure{"Verschlüsselung fehlgeschlagen"};
    auto iv = randomBytes(IV_LENGTH);
    if (!iv || plainText.size() > static_cast<std::size_t>(INT_MAX)) {
        return failure;
    }
    std::string data;
    data.reserve(base64Length(plainText.size() + TAG_LENGTH));
    if (!appendEncryptedBase64(data, plainText, key, iv->data())) {
        return failure;
    }
    Json envelope = Json::object();
    envelope["iv"] = bytesToBase64(iv.value());
    envelope["data"] = std::move(data);
    return envelope;
}

Result<std::string> encryptStringToText(std::string_view plainText, const AesKey& key) {
    const Failure failure{"Verschlüsselung fehlgeschlagen"};
    auto iv = randomBytes(IV_LENGTH);
    if (!iv || plainText.size() > static_cast<std::size_t>(INT_MAX)) {
        return failure;
    }
    // Base64 needs no JSON escaping, so the text is written as it stands; it equals
    // encryptString(...).dump().
    std::string text;
    text.reserve(base64Length(plainText.size() + TAG_LENGTH) + 40);
    text += "{\"iv\":\"";
    appendBase64(text, iv->data(), iv->size());
    text += "\",\"data\":\"";
    if (!appendEncryptedBase64(text, plainText, key, iv->data())) {
        return failure;
    }
    text += "\"}";
    return text;
}

std::optional<DecodedEnvelope> decodeEnvelope(const Json& payload) {
    if (!isEncryptedStringPayload(payload)) {
        return std::nullopt;
    }
    auto iv = base64ToBytes(payload["iv"].get_ref<const std::string&>());
    auto data = base64ToBytes(payload["data"].get_ref<const std::string&>());
    if (!iv || !data) {
        return std::nullopt;
    }
    return DecodedEnvelope{std::move(*iv), std::move(*data)};
}

std::optional<DecodedEnvelope> decodeEnvelopeText(std::string_view text) {
    // The exact form this application writes: {"iv":"<Base64>","data":"<Base64>"}.
    // Base64 contains neither quotes nor backslashes, so the parts end at the next
    // quote. Anything else goes through the JSON parser.
    constexpr std::string_view OPEN = "{\"iv\":\"";
    constexpr std::string_view MIDDLE = "\",\"data\":\"";
    constexpr std::string_view CLOSE = "\"}";
    if (text.substr(0, OPEN.size()) == OPEN) {
        std::size_t ivEnd = text.find('"', OPEN.size());
        if (ivEnd != std::string_view::npos && text.substr(ivEnd, MIDDLE.size()) == MIDDLE) {
            std::size_t dataStart = ivEnd + MIDDLE.size();
            std::size_t dataEnd = text.find('"', dataStart);
            if (dataEnd != std::string_view::npos && text.substr(dataEnd) == CLOSE &&
                text.substr(OPEN.size(), dataEnd - OPEN.size()).find('\\') == std::string_view::npos) {
                auto iv = base64ToBytes(text.substr(OPEN.size(), ivEnd - OPEN.size()));
                auto data = base64ToBytes(text.substr(dataStart, dataEnd - dataStart));
                if (!iv || !data) {
                    return std::nullopt;
                }
                return DecodedEnvelope{std::move(*iv), std::move(*data)};
            }
        }
    }
    Json payload = Json::parse(text, nullptr, false);
    if (payload.is_discarded()) {
        return std::nullopt;
    }
    return decodeEnvelope(payload);
}

std::optional<std::string> decryptDecoded(const DecodedEnvelope& envelope, const AesKey& key) {
    const std::vector<unsigned char>& iv = envelope.iv;
    const std::vector<unsigned char>& data = envelope.data;
    // The IV must be the 12 bytes of this format: GCM accepts other lengths, but
    // no envelope of this application has them.
    if (iv.size() != IV_LENGTH || data.size() < TAG_LENGTH ||
        data.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    std::size_t cipherLength = data.size() - TAG_LENGTH;
    std::string plain(cipherLength, '\0');
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(IV_LENGTH), nullptr) !=
            1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.bytes().data(), iv.data()) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, data.data(),
                          static_cast<int>(cipherLength)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TAG_LENGTH),
                            const_cast<unsigned char*>(data.data()) + cipherLength) != 1 ||
        EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + length,
                            &finalLength) != 1) {
        // The unverified plaintext must not leave this function.
        wipeText(plain);
        return std::nullopt;
    }
    plain.resize(static_cast<std::size_t>(length + finalLength));
    return plain;
}

std::optional<std::string> decryptString(const Json& payload, const AesKey& key) {
    auto decoded = decodeEnvelope(payload);
    if (!decoded) {
        return std::nullopt;
    }
    return decryptDecoded(*decoded, key);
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
