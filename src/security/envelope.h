// AES-256-GCM keys and the encrypted envelope: a JSON object with exactly the
// members `iv` (Base64 of a fresh 12-byte IV) and `data` (Base64 of the
// ciphertext followed by the 16-byte tag), in that order; no additional
// authenticated data. For example {"iv":"q3TzX0nUbm8eE0Cg","data":"...=="}.
#pragma once

#include "calculations/json.h"
#include "security/result.h"
#include "security/secretBytes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

inline constexpr std::size_t AES_KEY_LENGTH = 32;
inline constexpr std::size_t IV_LENGTH = 12;
inline constexpr std::size_t TAG_LENGTH = 16;
inline constexpr std::size_t DATA_KEY_LENGTH = 32;

// A 256-bit key for AES-GCM; its bytes are wiped when it is dropped.
class AesKey {
  public:
    const SecretBytes& bytes() const { return m_bytes; }

  private:
    explicit AesKey(SecretBytes bytes) : m_bytes(std::move(bytes)) {}
    friend std::optional<AesKey> importAesKey(const SecretBytes& bytes);

    SecretBytes m_bytes;
};

// The key made from 32 raw bytes; nothing for any other length.
std::optional<AesKey> importAesKey(const SecretBytes& bytes);

// A new envelope of the UTF-8 text under `key`, with a fresh random IV. Fails only
// when the random source or the cipher is unavailable.
Result<Json> encryptString(std::string_view plainText, const AesKey& key);

// The JSON text of a new envelope, built without an intermediate JSON tree: the
// form in which large records are stored.
Result<std::string> encryptStringToText(std::string_view plainText, const AesKey& key);

// The text of an envelope. Nothing when the payload is no envelope, its Base64
// does not decode, the IV has the wrong length, or the tag does not verify (wrong
// key, altered IV, ciphertext or tag): it never returns a wrong text.
std::optional<std::string> decryptString(const Json& payload, const AesKey& key);

// The two decoded parts of an envelope; decoding needs no key, so it can run while
// the key is still being derived.
struct DecodedEnvelope {
    std::vector<unsigned char> iv;
    std::vector<unsigned char> data; // ciphertext followed by the tag
};

// The decoded parts of an envelope in JSON text; nothing when the text is no
// envelope or its Base64 does not decode. The text as this application writes it
// is read without building a JSON tree.
std::optional<DecodedEnvelope> decodeEnvelopeText(std::string_view text);

// The decoded parts of an envelope value; nothing as for decodeEnvelopeText.
std::optional<DecodedEnvelope> decodeEnvelope(const Json& payload);

// The text of decoded envelope parts; nothing as for decryptString.
std::optional<std::string> decryptDecoded(const DecodedEnvelope& envelope, const AesKey& key);

// Whether the value is accepted as an envelope: an object whose `iv` and `data`
// are both texts. Nothing else is checked before decryption.
bool isEncryptedStringPayload(const Json& value);

// Base64 of the SHA-256 digest of the raw data-key bytes (44 characters); "" for
// no bytes.
std::string dataKeyFingerprint(const SecretBytes& dataKeyBytes);

} // namespace taktwerk
