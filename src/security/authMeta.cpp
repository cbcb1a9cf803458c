/*
 * Reads, checks and builds the authentication metadata record: it parses the stored entry, reads
 * its version and members leniently, proves a password against the stored verifier, and produces
 * version-2 records and recovery wrappers. Both builders draw a fresh salt, derive a key at the
 * default count and wrap the data key's Base64 text in an envelope under that key; unwrapDataKey
 * reverses that wrapping. Every reader looks members up through memberOf, so a record that is no
 * object, or lacks a member, reads as JSON null instead of throwing.
 */
#include "security/authMeta.h"

#include "security/base64.h"
#include "security/keyDerivation.h"
#include "security/randomBytes.h"
#include "security/storeKeys.h"
#include "security/unicodeText.h"

namespace taktwerk {

namespace {

// The envelope of the data key's Base64 text under `key`.
Result<Json> wrapDataKey(const SecretBytes& dataKeyBytes, const AesKey& key) {
    // The Base64 copy of the key is wiped once it is encrypted, so it does not linger in a plain
    // string; the envelope result is passed on whether or not encryption succeeded.
    std::string text = bytesToBase64(dataKeyBytes);
    auto envelope = encryptString(text, key);
    wipeText(text);
    return envelope;
}

// A key derived from `secret` under a fresh random salt with the count of new
// records, and the salt's Base64 text as stored beside it.
struct SaltedKey {
    std::string saltText;
    AesKey key;
};

Result<SaltedKey> deriveWithFreshSalt(std::string_view secret) {
    auto salt = randomBytes(SALT_LENGTH);
    if (!salt) {
        return salt.failure();
    }
    // The same salt bytes feed both the derivation and the stored Base64 text, so the salt written
    // beside the key is always the one it was derived from.
    std::vector<unsigned char> saltBytes(salt->data(), salt->data() + salt->size());
    auto key = deriveKey(secret, saltBytes, PBKDF2_DEFAULT_ITERATIONS);
    if (!key) {
        return key.failure();
    }
    return SaltedKey{bytesToBase64(saltBytes.data(), saltBytes.size()), std::move(key).value()};
}

} // namespace

const Json& memberOf(const Json& record, const char* member) {
    // A function-local static null is returned for absent members, so callers can hold the
    // reference without it dangling.
    static const Json NOTHING;
    if (!record.is_object()) {
        return NOTHING;
    }
    auto found = record.find(member);
    return found == record.end() ? NOTHING : *found;
}

bool isPresentMember(const Json& meta, const char* member) {
    const Json& value = memberOf(meta, member);
    if (value.is_null()) {
        return false;
    }
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_string()) {
        return !value.get_ref<const std::string&>().empty();
    }
    if (value.is_number()) {
        double number = value.get<double>();
        return number == number && number != 0; // NaN and 0 are false
    }
    // Arrays and objects count as present even when empty, so "dataKey": {} is present.
    return true;
}

Result<std::optional<Json>> readAuthMeta(LocalStore& store) {
    auto text = store.get(AUTH_META_KEY);
    if (!text) {
        return text.failure();
    }
    if (!text.value()) {
        return std::optional<Json>();
    }
    // Parsed without exceptions; a malformed text gives a discarded value and is treated like a
    // missing entry, so the caller sees set-up rather than an error.
    Json meta = Json::parse(*text.value(), nullptr, false);
    if (meta.is_discarded() || meta.is_null()) {
        return std::optional<Json>();
    }
    return std::optional<Json>(std::move(meta));
}

double authMetaVersion(const Json& meta) {
    const Json& version = memberOf(meta, "version");
    if (version.is_number()) {
        return version.get<double>();
    }
    if (version.is_string()) {
        char* end = nullptr;
        const std::string& text = version.get_ref<const std::string&>();
        // A version stored as text is accepted when the whole text is a number: "2" gives 2, while
        // "2x" leaves end short of the text's end and "" is rejected, both falling through to 1.
        double parsed = std::strtod(text.c_str(), &end);
        if (!text.empty() && end == text.c_str() + text.size()) {
            return parsed;
        }
    }
    return 1;
}

bool holdsWrappedDataKey(const Json& meta) {
    // A version-2 record whose dataKey is missing, empty or false still counts as not holding a
    // wrapped key.
    return authMetaVersion(meta) >= 2 && isPresentMember(meta, "dataKey");
}

std::optional<Json> recoveryWrapper(const Json& meta, std::string_view member) {
    // The wrapper is returned as a copy, so a caller may change it (as createAuthMeta does with
    // its fingerprint) without touching the metadata.
    const Json& wrapper = memberOf(meta, std::string(member).c_str());
    if (!wrapper.is_object()) {
        return std::nullopt;
    }
    return wrapper;
}

std::vector<std::string> recoveryQuestionTexts(const Json& meta) {
    std::vector<std::string> texts;
    auto wrapper = recoveryWrapper(meta, "recoveryQuestions");
    if (!wrapper || !memberOf(*wrapper, "questions").is_array()) {
        return texts;
    }
    for (const Json& question : memberOf(*wrapper, "questions")) {
        // Entries that are not strings become empty texts rather than being skipped, so each text
        // keeps its position beside its answer field.
        texts.push_back(question.is_string() ? question.get<std::string>() : "");
    }
    return texts;
}

Status validateNewPassword(std::string_view password, std::string_view repetition) {
    // Length counts UTF-16 code units, so a character outside the Basic Multilingual Plane counts
    // two: four emoji pass. The length is checked first, so a short, mismatched pair reports the
    // length message.
    if (utf16Length(password) < MIN_PASSWORD_LENGTH) {
        return Failure{"Das Passwort braucht mindestens 8 Zeichen"};
    }
    if (password != repetition) {
        return Failure{"Die Passwörter stimmen nicht überein"};
    }
    return {};
}

Result<AesKey> checkPassword(const Json& meta, std::string_view password) {
    const Json& saltText = memberOf(meta, "salt");
    // A missing or non-string salt, undecodable Base64 and a failed derivation all give the
    // generic unlock message; only a verifier that does not decrypt to VERIFIER_TEXT reports a
    // wrong password.
    auto salt = saltText.is_string() ? base64ToBytes(saltText.get_ref<const std::string&>()) : std::nullopt;
    if (!salt) {
        return Failure{"Entsperren fehlgeschlagen"};
    }
    auto key = deriveKey(password, *salt, authIterations(meta));
    if (!key) {
        return Failure{"Entsperren fehlgeschlagen"};
    }
    auto verifier = decryptString(memberOf(meta, "verifier"), key.value());
    if (!verifier || *verifier != VERIFIER_TEXT) {
        return Failure{"Passwort ist falsch"};
    }
    return key;
}

Result<Json> createAuthMeta(std::string_view password, const SecretBytes& dataKeyBytes, KeptWrappers keep) {
    if (dataKeyBytes.empty()) {
        return Failure{"Datenschlüssel fehlt"};
    }
    auto passwordKey = deriveWithFreshSalt(password);
    if (!passwordKey) {
        return passwordKey.failure();
    }
    // The fingerprint is computed once and written to the record and to each kept wrapper, so all
    // three agree; the wrappers' own envelopes stay as they are, since they wrap the same data
    // key.
    std::string fingerprint = dataKeyFingerprint(dataKeyBytes);
    auto verifier = encryptString(VERIFIER_TEXT, passwordKey->key);
    auto wrapped = wrapDataKey(dataKeyBytes, passwordKey->key);
    // Both encryptions are checked together, and either failing gives the same message.
    if (!verifier || !wrapped) {
        return Failure{"Verschlüsselung fehlgeschlagen"};
    }

    Json meta = Json::object();
    if (keep.recoveryKey) {
        (*keep.recoveryKey)["dataKeyFingerprint"] = fingerprint;
        meta["recoveryKey"] = std::move(*keep.recoveryKey);
    }
    if (keep.recoveryQuestions) {
        (*keep.recoveryQuestions)["dataKeyFingerprint"] = fingerprint;
        meta["recoveryQuestions"] = std::move(*keep.recoveryQuestions);
    }
    meta["version"] = 2;
    meta["kdf"] = KDF_NAME;
    meta["iterations"] = PBKDF2_DEFAULT_ITERATIONS;
    meta["salt"] = passwordKey->saltText;
    meta["verifier"] = std::move(verifier.value());
    meta["dataKey"] = std::move(wrapped.value());
    meta["dataKeyFingerprint"] = fingerprint;
    return meta;
}

Result<Json> createRecoveryWrapper(std::string_view normalisedSecret, const SecretBytes& dataKeyBytes,
                                   std::string_view createdAt,
                                   const std::optional<std::vector<std::string>>& questions) {
    if (dataKeyBytes.empty()) {
        return Failure{"Datenschlüssel fehlt"};
    }
    auto key = deriveWithFreshSalt(normalisedSecret);
    if (!key) {
        return key.failure();
    }
    auto wrapped = wrapDataKey(dataKeyBytes, key->key);
    if (!wrapped) {
        return wrapped.failure();
    }
    Json wrapper = Json::object();
    // Only the question texts are trimmed here; the secret is used exactly as passed, so the
    // caller must normalise it the same way it will at recovery.
    if (questions) {
        Json texts = Json::array();
        for (const std::string& question : *questions) {
            texts.push_back(trimUnicodeWhiteSpace(question));
        }
        wrapper["questions"] = std::move(texts);
    }
    wrapper["salt"] = key->saltText;
    wrapper["iterations"] = PBKDF2_DEFAULT_ITERATIONS;
    wrapper["dataKey"] = std::move(wrapped.value());
    wrapper["dataKeyFingerprint"] = dataKeyFingerprint(dataKeyBytes);
    wrapper["createdAt"] = std::string(createdAt);
    return wrapper;
}

std::optional<SecretBytes> unwrapDataKey(const Json& wrappedDataKey, const AesKey& key) {
    auto text = decryptString(wrappedDataKey, key);
    if (!text) {
        return std::nullopt;
    }
    auto bytes = base64ToSecretBytes(*text);
    // The decrypted Base64 text is wiped right after decoding, before the length check, so it is
    // cleared on both the success and the failure path.
    wipeText(*text);
    // Only exactly DATA_KEY_LENGTH bytes are accepted, so an envelope that decrypts to valid
    // Base64 of another length counts as not opening.
    if (!bytes || bytes->size() != DATA_KEY_LENGTH) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace taktwerk
