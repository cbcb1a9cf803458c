#include "security/securitySettings.h"

#include "security/authMeta.h"
#include "security/envelope.h"
#include "security/recoverySecret.h"
#include "security/storeKeys.h"
#include "security/unicodeText.h"

#include <optional>

namespace taktwerk {

namespace {

// The metadata as read, with its stored text to guard the write.
struct ReadMeta {
    std::string text;
    Json meta;
};

// The stored metadata of an unlocked application: version 2 with a wrapped data
// key. Anything else (missing, unreadable, an old version) fails with `fallback`,
// a store that cannot be read with its own message.
Result<ReadMeta> readVersionTwoMeta(LocalStore& store, const char* fallback) {
    auto text = store.get(AUTH_META_KEY);
    if (!text) {
        return text.failure();
    }
    if (!text.value()) {
        return Failure{fallback};
    }
    Json meta = Json::parse(*text.value(), nullptr, false);
    if (meta.is_discarded() || !meta.is_object() || !holdsWrappedDataKey(meta)) {
        return Failure{fallback};
    }
    return ReadMeta{std::move(*text.value()), std::move(meta)};
}

// Every wrapper holds the data key in memory. Metadata whose fingerprint names
// another key were replaced meanwhile (a backup restored by another instance); a
// wrapper of this key beside them would open nothing that is stored.
Status checkSameDataKey(const Json& meta, const SecretBytes& dataKeyBytes) {
    if (dataKeyBytes.empty()) {
        return Failure{"Datenschlüssel fehlt"};
    }
    const Json& stored = memberOf(meta, "dataKeyFingerprint");
    if (stored.is_string() && stored.get_ref<const std::string&>() != dataKeyFingerprint(dataKeyBytes)) {
        return Failure{STORE_CHANGED_MESSAGE};
    }
    return {};
}

// Writes the metadata, provided the entry still holds what was read.
Status writeMeta(LocalStore& store, const Json& meta, const ReadMeta& read) {
    return store.write({{AUTH_META_KEY, meta.dump()}}, {{AUTH_META_KEY, read.text}});
}

// Reads the metadata and checks that its data key is the one in memory.
Result<ReadMeta> readMetaOfThisKey(LocalStore& store, const SecretBytes& dataKeyBytes, const char* fallback) {
    auto read = readVersionTwoMeta(store, fallback);
    if (!read) {
        return read.failure();
    }
    if (Status same = checkSameDataKey(read->meta, dataKeyBytes); !same) {
        return same.failure();
    }
    return read;
}

} // namespace

Status changePassword(LocalStore& store, const SecretBytes& dataKeyBytes, std::string_view currentPassword,
                      std::string_view newPassword, std::string_view repetition) {
    if (Status valid = validateNewPassword(newPassword, repetition); !valid) {
        return valid;
    }
    auto read = readVersionTwoMeta(store, PASSWORD_CHANGE_FAILED_MESSAGE);
    if (!read) {
        return read.failure();
    }
    if (!isPresentMember(read->meta, "salt") || !isPresentMember(read->meta, "verifier")) {
        return Failure{PASSWORD_CHANGE_FAILED_MESSAGE};
    }
    if (dataKeyBytes.empty()) {
        return Failure{"Datenschlüssel fehlt"};
    }
    auto passwordKey = checkPassword(read->meta, currentPassword);
    if (!passwordKey) {
        // checkPassword speaks of the overlay's password; here it is the current one.
        bool wrong = passwordKey.error() == "Passwort ist falsch";
        return Failure{wrong ? WRONG_CURRENT_PASSWORD_MESSAGE : PASSWORD_CHANGE_FAILED_MESSAGE};
    }
    // The password opens the stored data key: it must be the key in memory, which
    // the new record wraps (the stored state record is encrypted under it).
    auto storedKey = unwrapDataKey(memberOf(read->meta, "dataKey"), passwordKey.value());
    if (!storedKey) {
        return Failure{PASSWORD_CHANGE_FAILED_MESSAGE};
    }
    if (!(*storedKey == dataKeyBytes)) {
        return Failure{STORE_CHANGED_MESSAGE};
    }
    KeptWrappers keep{recoveryWrapper(read->meta, "recoveryKey"),
                      recoveryWrapper(read->meta, "recoveryQuestions")};
    auto meta = createAuthMeta(newPassword, dataKeyBytes, std::move(keep));
    if (!meta) {
        return meta.failure();
    }
    return writeMeta(store, meta.value(), read.value());
}

Result<SecretText> createRecoveryKey(LocalStore& store, const SecretBytes& dataKeyBytes,
                                     std::string_view createdAt) {
    auto read = readMetaOfThisKey(store, dataKeyBytes, RECOVERY_KEY_FAILED_MESSAGE);
    if (!read) {
        return read.failure();
    }
    auto generated = generateRecoveryPhrase();
    if (!generated) {
        return generated.failure();
    }
    SecretText phrase(std::move(generated.value()));
    std::string normalised = normalizeRecoverySecret(std::optional<std::string_view>(phrase.text()));
    auto wrapper = createRecoveryWrapper(normalised, dataKeyBytes, createdAt);
    wipeText(normalised);
    if (!wrapper) {
        return wrapper.failure();
    }
    Json meta = std::move(read->meta);
    meta["recoveryKey"] = std::move(wrapper.value());
    if (Status written = writeMeta(store, meta, read.value()); !written) {
        return written.failure();
    }
    return phrase;
}

Status validateRecoveryQuestions(const std::vector<std::string>& questions,
                                 const std::vector<std::string>& answers) {
    if (questions.size() != RECOVERY_QUESTION_COUNT) {
        return Failure{QUESTIONS_MISSING_MESSAGE};
    }
    for (const std::string& question : questions) {
        if (utf16Length(trimUnicodeWhiteSpace(question)) < MIN_QUESTION_LENGTH) {
            return Failure{QUESTIONS_MISSING_MESSAGE};
        }
    }
    if (answers.size() != RECOVERY_QUESTION_COUNT) {
        return Failure{ANSWERS_TOO_SHORT_MESSAGE};
    }
    for (const std::string& answer : answers) {
        std::string normalised = normalizeRecoverySecret(std::optional<std::string_view>(answer));
        std::size_t length = utf16Length(normalised);
        wipeText(normalised);
        if (length < MIN_ANSWER_LENGTH) {
            return Failure{ANSWERS_TOO_SHORT_MESSAGE};
        }
    }
    return {};
}

Status saveRecoveryQuestions(LocalStore& store, const SecretBytes& dataKeyBytes,
                             const std::vector<std::string>& questions,
                             const std::vector<std::string>& answers, std::string_view createdAt) {
    if (Status valid = validateRecoveryQuestions(questions, answers); !valid) {
        return valid;
    }
    auto read = readMetaOfThisKey(store, dataKeyBytes, QUESTIONS_FAILED_MESSAGE);
    if (!read) {
        return read.failure();
    }
    std::string joined = normalizeQuestionAnswers(answers);
    auto wrapper = createRecoveryWrapper(joined, dataKeyBytes, createdAt, questions);
    wipeText(joined);
    if (!wrapper) {
        return wrapper.failure();
    }
    Json meta = std::move(read->meta);
    meta["recoveryQuestions"] = std::move(wrapper.value());
    return writeMeta(store, meta, read.value());
}

Status disableRecoveryQuestions(LocalStore& store) {
    auto read = readVersionTwoMeta(store, QUESTIONS_DISABLE_FAILED_MESSAGE);
    if (!read) {
        return read.failure();
    }
    if (!read->meta.contains("recoveryQuestions")) {
        return {};
    }
    Json meta = read->meta;
    meta.erase("recoveryQuestions");
    return writeMeta(store, meta, read.value());
}

} // namespace taktwerk
