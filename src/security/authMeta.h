// The authentication metadata under AUTH_META_KEY.
//
// Version 2 (written): {"recoveryKey"?: wrapper, "recoveryQuestions"?: wrapper,
// "version": 2, "kdf": "PBKDF2-SHA-256", "iterations": 600000, "salt": Base64 of 16
// bytes, "verifier": envelope of VERIFIER_TEXT under the password key, "dataKey":
// envelope of the data key's Base64 under the password key, "dataKeyFingerprint"}.
// A recovery wrapper holds salt, iterations, dataKey (the data key under a key
// derived from the normalised phrase or answers), dataKeyFingerprint and
// createdAt; the question wrapper also the three question texts first.
//
// Version 1 (read only): salt, verifier and maybe iterations; `version` missing or
// below 2, or no dataKey. The state record was encrypted with the password key.
#pragma once

#include "calculations/json.h"
#include "security/envelope.h"
#include "security/localStore.h"
#include "security/result.h"
#include "security/secretBytes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// The fixed text whose envelope proves a password; the same in every installation.
inline constexpr const char* VERIFIER_TEXT = "taktwerk-verifier-v1";
inline constexpr const char* KDF_NAME = "PBKDF2-SHA-256";
inline constexpr std::size_t MIN_PASSWORD_LENGTH = 8;

// The member of a record, or JSON null when the record is no object or lacks it.
const Json& memberOf(const Json& record, const char* member);

// Whether the member counts as present the way the flows test it ("lacks salt"):
// not missing, null, false, 0 or an empty text.
bool isPresentMember(const Json& record, const char* member);

// The parsed metadata; nothing when the entry is missing, is not valid JSON or is
// JSON null. Fails only when the store cannot be read.
Result<std::optional<Json>> readAuthMeta(LocalStore& store);

// `version` read as a number; 1 when missing or not a number.
double authMetaVersion(const Json& meta);

// Whether the record holds its password key's data key (version 2 with dataKey).
bool holdsWrappedDataKey(const Json& meta);

// The wrapper under `member` ("recoveryKey" or "recoveryQuestions") when it is an
// object; nothing otherwise.
std::optional<Json> recoveryWrapper(const Json& meta, std::string_view member);

// The question texts of the question wrapper, in the order asked (texts only).
std::vector<std::string> recoveryQuestionTexts(const Json& meta);

// The new-password rule: at least 8 characters counted in UTF-16 code units, then
// the repetition must equal the password exactly.
Status validateNewPassword(std::string_view password, std::string_view repetition);

// Whether the password opens the metadata's verifier: the password key when it
// does. Fails with "Passwort ist falsch" when the verifier does not decrypt to
// VERIFIER_TEXT, or "Entsperren fehlgeschlagen" when the salt cannot be decoded.
Result<AesKey> checkPassword(const Json& meta, std::string_view password);

// The wrappers a new metadata record keeps.
struct KeptWrappers {
    std::optional<Json> recoveryKey;
    std::optional<Json> recoveryQuestions;
};

// A new version-2 record for the data key: new salt, 600000 iterations, verifier
// and wrapped data key under the password; the kept wrappers come first with their
// dataKeyFingerprint set to the data key's. Fails with "Datenschlüssel fehlt"
// without data key bytes.
Result<Json> createAuthMeta(std::string_view password, const SecretBytes& dataKeyBytes,
                            KeptWrappers keep = {});

// A recovery wrapper of the data key under `secret` (already normalised):
// 16-byte salt, 600000 iterations, the wrapped data key, its fingerprint and
// createdAt. With questions, they are stored (trimmed) in front.
Result<Json> createRecoveryWrapper(std::string_view normalisedSecret, const SecretBytes& dataKeyBytes,
                                   std::string_view createdAt,
                                   const std::optional<std::vector<std::string>>& questions = std::nullopt);

// The data key bytes inside a wrapped-data-key envelope; nothing when it does not
// decrypt under `key` or does not hold 32 bytes of Base64.
std::optional<SecretBytes> unwrapDataKey(const Json& wrappedDataKey, const AesKey& key);

} // namespace taktwerk
