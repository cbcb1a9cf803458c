#include "security/envelope.h"

#include "security/base64.h"
#include "security/platform/cryptoPrimitives.h"
#include "security/randomBytes.h"

#include <array>
#include <climits>
#include <vector>

namespace taktwerk {

std::optional<AesKey> importAesKey(const SecretBytes& bytes) {
    if (bytes.size() != AES_KEY_LENGTH) {
        return std::nullopt;
    }
    return AesKey(bytes);
}

namespace {

// Encrypts `plainText` under key and IV and appends the Base64 of ciphertext and
// tag to `out` as the cipher hands out pieces, so that a large record is not held
// a third time as raw ciphertext. False when the cipher fails.
bool appendEncryptedBase64(std::string& out, std::string_view plainText, const AesKey& key,
                           const unsigned char* iv) {
    // Up to two bytes at the end of a piece that do not fill a whole Base64 group
    // wait here for the next piece.
    unsigned char carried[3];
    std::size_t carriedLength = 0;
    auto appendPiece = [&](const unsigned char* bytes, std::size_t length) {
        while (carriedLength > 0 && length > 0) {
            carried[carriedLength++] = *bytes++;
            --length;
            if (carriedLength == 3) {
                appendBase64(out, carried, 3);
                carriedLength = 0;
            }
        }
        std::size_t encodable = length - length % 3;
        appendBase64(out, bytes, encodable);
        for (std::size_t i = encodable; i < length; ++i) {
            carried[carriedLength++] = bytes[i];
        }
    };
    unsigned char tag[TAG_LENGTH];
    if (!platform::aesGcmEncrypt(key.bytes().data(), iv, plainText, appendPiece, tag)) {
        return false;
    }
    appendPiece(tag, TAG_LENGTH);
    appendBase64(out, carried, carriedLength);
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
    if (!platform::aesGcmDecrypt(key.bytes().data(), iv.data(), data.data(), cipherLength,
                                 data.data() + cipherLength,
                                 reinterpret_cast<unsigned char*>(plain.data()))) {
        // The unverified plaintext must not leave this function.
        wipeText(plain);
        return std::nullopt;
    }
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
    std::array<unsigned char, platform::SHA256_LENGTH> digest{};
    if (!platform::sha256(dataKeyBytes.data(), dataKeyBytes.size(), digest)) {
        return "";
    }
    return bytesToBase64(digest.data(), digest.size());
}

} // namespace taktwerk
