#include "security/authFlows.h"

#include "security/authMeta.h"
#include "security/base64.h"
#include "security/heapWarmUp.h"
#include "security/keyDerivation.h"
#include "security/randomBytes.h"
#include "security/recoverySecret.h"
#include "security/statePersistence.h"
#include "security/storeKeys.h"
#include "state/legacyState.h"
#include "state/stateText.h"

#include <chrono>
#include <future>

namespace taktwerk {

namespace {

// Wipes a text that held a decrypted record when the flow ends, on every path.
struct WipeOnExit {
    std::string& text;
    ~WipeOnExit() { wipeText(text); }
};

// The texts of the store entries a flow reads, kept to guard its write.
struct StoredTexts {
    std::optional<std::string> meta;
    std::optional<std::string> state;
};

Result<StoredTexts> readStoredTexts(LocalStore& store) {
    auto meta = store.get(AUTH_META_KEY);
    if (!meta) {
        return meta.failure();
    }
    auto state = store.get(ENCRYPTED_STATE_KEY);
    if (!state) {
        return state.failure();
    }
    return StoredTexts{std::move(meta.value()), std::move(state.value())};
}

// The memory the decryption, parse, repair and serialisation of a record take
// together, in multiples of its stored text (measured on large records: the peak
// is about ten times the text).
constexpr std::size_t RECORD_WORK_MEMORY_FACTOR = 8;

// The encrypted record as stored, with its envelope decoded (nothing when the
// text does not decode).
struct StoredRecord {
    std::optional<std::string> text;
    std::optional<DecodedEnvelope> envelope;
};

Result<StoredRecord> readStoredRecord(LocalStore& store) {
    auto text = store.get(ENCRYPTED_STATE_KEY);
    if (!text) {
        return text.failure();
    }
    StoredRecord record{std::move(text.value()), std::nullopt};
    if (record.text) {
        record.envelope = decodeEnvelopeText(*record.text);
    }
    return record;
}

// The metadata from its stored text: nothing when missing, not JSON, or null.
std::optional<Json> parseMeta(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    Json meta = Json::parse(*text, nullptr, false);
    if (meta.is_discarded() || meta.is_null()) {
        return std::nullopt;
    }
    return meta;
}

// A new random data key with its cipher key.
Result<UnlockedData> newDataKey() {
    auto bytes = randomBytes(DATA_KEY_LENGTH);
    if (!bytes) {
        return bytes.failure();
    }
    UnlockedData data;
    data.cryptoKey = std::make_shared<const AesKey>(*importAesKey(bytes.value()));
    data.dataKeyBytes = std::move(bytes.value());
    return data;
}

// The stored record decrypted with `key`, laid over a default record and repaired;
// nothing when the envelope does not decode or decrypt, or its text is not JSON.
// The decrypted text is left in `plainOut` when given (the caller wipes it).
std::optional<Json> decryptStoredState(const std::optional<DecodedEnvelope>& envelope, const AesKey& key,
                                       const StateHooks& hooks, std::string* plainOut = nullptr) {
    if (!envelope) {
        return std::nullopt;
    }
    auto plain = decryptDecoded(*envelope, key);
    if (!plain) {
        return std::nullopt;
    }
    Json candidate = parseStateText(*plain);
    if (plainOut != nullptr) {
        *plainOut = std::move(*plain);
    } else {
        wipeText(*plain);
    }
    if (candidate.is_discarded()) {
        return std::nullopt;
    }
    return hooks.normalizeLoaded(std::move(candidate));
}

// Writes new metadata and the encrypted record in one transaction, provided both
// entries still hold what the flow read.
Status storeMetaAndState(LocalStore& store, const Json& meta, UnlockedData& data, const StoredTexts& read,
                         std::vector<StoreChange> extraChanges = {},
                         std::vector<StoreExpectation> extraExpectations = {}) {
    std::string plain = serializeState(data.state);
    auto envelope = encryptStateText(plain, *data.cryptoKey);
    wipeText(plain);
    if (!envelope) {
        return envelope.failure();
    }
    std::vector<StoreChange> changes{{AUTH_META_KEY, meta.dump()}, {ENCRYPTED_STATE_KEY, envelope.value()}};
    for (StoreChange& change : extraChanges) {
        changes.push_back(std::move(change));
    }
    std::vector<StoreExpectation> expectations{{AUTH_META_KEY, read.meta}, {ENCRYPTED_STATE_KEY, read.state}};
    for (StoreExpectation& expectation : extraExpectations) {
        expectations.push_back(std::move(expectation));
    }
    Status stored = store.write(changes, expectations);
    data.recordStored = stored.ok();
    return stored;
}

// The recovery wrappers of the metadata, kept by a new record.
KeptWrappers keptWrappers(const Json& meta) {
    return KeptWrappers{recoveryWrapper(meta, "recoveryKey"), recoveryWrapper(meta, "recoveryQuestions")};
}

// Derives the key of a recovery wrapper from the normalised secret.
Result<AesKey> deriveRecoveryKey(const Json& wrapper, const std::string& normalisedSecret) {
    const Json& saltText = memberOf(wrapper, "salt");
    auto salt = saltText.is_string() ? base64ToBytes(saltText.get_ref<const std::string&>()) : std::nullopt;
    if (!salt) {
        return Failure{UNLOCK_FAILED_MESSAGE};
    }
    auto key = deriveKey(normalisedSecret, *salt, authIterations(wrapper));
    if (!key) {
        return Failure{UNLOCK_FAILED_MESSAGE};
    }
    return key;
}

// The recovery flows up to the derivation: the wrapper must exist, the new
// password must pass the rule, then the key is derived from the secret.
Result<UnlockedData> recoverWith(LocalStore& store, const char* wrapperMember, const char* missingMessage,
                                 const std::string& normalisedSecret, std::string_view newPassword,
                                 std::string_view repetition, const StateHooks& hooks) {
    auto meta = readAuthMeta(store);
    if (!meta) {
        return meta.failure();
    }
    std::optional<Json> wrapper = meta.value() ? recoveryWrapper(*meta.value(), wrapperMember) : std::nullopt;
    if (!wrapper) {
        return Failure{missingMessage};
    }
    if (Status valid = validateNewPassword(newPassword, repetition); !valid) {
        return valid.failure();
    }
    auto key = deriveRecoveryKey(*wrapper, normalisedSecret);
    if (!key) {
        return key.failure();
    }
    return unlockWithRecoveryKey(store, key.value(), memberOf(*wrapper, "dataKey"), newPassword, hooks);
}

} // namespace

Result<AuthStatus> readAuthStatus(LocalStore& store) {
    auto meta = readAuthMeta(store);
    if (!meta) {
        return meta.failure();
    }
    AuthStatus status;
    if (!meta.value()) {
        return status;
    }
    status.mode = AuthMode::Unlock;
    status.hasRecoveryKey = recoveryWrapper(*meta.value(), "recoveryKey").has_value();
    status.hasRecoveryQuestions = recoveryWrapper(*meta.value(), "recoveryQuestions").has_value();
    status.questions = recoveryQuestionTexts(*meta.value());
    return status;
}

Result<UnlockedData> setupPassword(LocalStore& store, std::string_view password, std::string_view repetition,
                                   const StateHooks& hooks) {
    if (Status valid = validateNewPassword(password, repetition); !valid) {
        return valid.failure();
    }
    auto read = readStoredTexts(store);
    if (!read) {
        return read.failure();
    }
    // Set-up is for a store without usable metadata. Metadata that appeared since
    // the overlay was shown (another instance, a second submit) is never replaced.
    if (parseMeta(read->meta)) {
        return Failure{STORE_CHANGED_MESSAGE};
    }
    auto legacyText = store.get(STORAGE_KEY);
    if (!legacyText) {
        return legacyText.failure();
    }

    auto data = newDataKey();
    if (!data) {
        return data.failure();
    }
    auto meta = createAuthMeta(password, data->dataKeyBytes);
    if (!meta) {
        return meta.failure();
    }
    std::optional<std::string_view> legacyView;
    if (legacyText.value()) {
        legacyView = *legacyText.value();
    }
    std::optional<Json> legacy = hooks.loadLegacy(legacyView);
    data->state = legacy ? std::move(*legacy) : hooks.freshState();

    // The legacy record goes in the same transaction that stores its encrypted
    // form, so it is removed only once that is stored.
    std::vector<StoreChange> removeLegacy;
    if (legacyText.value()) {
        removeLegacy.push_back({std::string(STORAGE_KEY), std::nullopt});
    }
    Status stored =
        storeMetaAndState(store, meta.value(), data.value(), read.value(), std::move(removeLegacy),
                          {{std::string(STORAGE_KEY), legacyText.value()}});
    if (!stored) {
        return stored.failure();
    }
    if (legacyText.value()) {
        // The plain record may still sit in the write-ahead log: empty it. The
        // set-up has succeeded either way; the next checkpoint will do the same.
        (void)store.checkpoint();
    }
    return data;
}

Result<UnlockedData> unlockWithPassword(LocalStore& store, std::string_view password,
                                        const StateHooks& hooks) {
    auto metaText = store.get(AUTH_META_KEY);
    if (!metaText) {
        return metaText.failure();
    }
    std::optional<Json> meta = parseMeta(metaText.value());
    if (!meta || !isPresentMember(*meta, "salt") || !isPresentMember(*meta, "verifier")) {
        return Failure{"Verschlüsselung nicht initialisiert"};
    }
    // Reading and decoding the stored record need no key: the key is derived on a
    // thread of its own meanwhile, and this thread, which decrypts and repairs the
    // record afterwards, prepares the memory for that too.
    auto derivation =
        std::async(std::launch::async, [&meta = *meta, password] { return checkPassword(meta, password); });
    auto record = readStoredRecord(store);
    if (record && record->text) {
        warmUpHeap(record->text->size() * RECORD_WORK_MEMORY_FACTOR, [&derivation] {
            return derivation.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
    }
    auto passwordKey = derivation.get();
    if (!record) {
        return record.failure();
    }
    if (!passwordKey) {
        return passwordKey.failure();
    }
    const StoredTexts read{std::move(metaText.value()), std::move(record->text)};
    const std::optional<DecodedEnvelope>& envelope = record->envelope;

    UnlockedData data;
    std::string storedPlain;
    WipeOnExit wipeStoredPlain{storedPlain};
    bool versionOne = !holdsWrappedDataKey(*meta);
    if (versionOne) {
        // Version 1 encrypted the record with the password key itself.
        data.cryptoKey = std::make_shared<const AesKey>(std::move(passwordKey.value()));
    } else {
        auto dataKey = unwrapDataKey(memberOf(*meta, "dataKey"), passwordKey.value());
        if (!dataKey) {
            return Failure{UNLOCK_FAILED_MESSAGE};
        }
        data.cryptoKey = std::make_shared<const AesKey>(*importAesKey(*dataKey));
        data.dataKeyBytes = std::move(*dataKey);
    }

    if (read.state) {
        auto state = decryptStoredState(envelope, *data.cryptoKey, hooks, &storedPlain);
        if (!state) {
            return Failure{UNLOCK_FAILED_MESSAGE};
        }
        data.state = std::move(*state);
    } else {
        data.state = hooks.seededDefaultState();
    }

    std::optional<Json> newMeta;
    if (versionOne) {
        // Conversion: a data key of its own, the record re-encrypted under it.
        // Recovery wrappers of a version-1 record are not carried over.
        auto fresh = newDataKey();
        if (!fresh) {
            return fresh.failure();
        }
        data.dataKeyBytes = std::move(fresh->dataKeyBytes);
        data.cryptoKey = std::move(fresh->cryptoKey);
        auto created = createAuthMeta(password, data.dataKeyBytes);
        if (!created) {
            return created.failure();
        }
        newMeta = std::move(created.value());
    } else if (authIterations(*meta) < PBKDF2_DEFAULT_ITERATIONS) {
        // Upgrade: new salt and 600000 iterations for the password; the data key
        // and the recovery wrappers (with their own counts) stay.
        auto created = createAuthMeta(password, data.dataKeyBytes, keptWrappers(*meta));
        if (!created) {
            return created.failure();
        }
        newMeta = std::move(created.value());
    }

    if (newMeta) {
        Status stored = storeMetaAndState(store, *newMeta, data, read);
        if (!stored) {
            return stored.failure();
        }
        return data;
    }
    // The immediate save of an ordinary unlock: like every save, a failure is not
    // reported, and the stored record is still the one just read. When the
    // repaired record equals the stored one, the store already holds exactly what
    // the write would store, and the write is left out.
    std::string plain = serializeState(data.state);
    if (read.state && plain == storedPlain) {
        data.recordStored = true;
    } else if (auto encrypted = encryptStateText(plain, *data.cryptoKey)) {
        data.recordStored =
            store.write({{ENCRYPTED_STATE_KEY, encrypted.value()}}, {{ENCRYPTED_STATE_KEY, read.state}}).ok();
    }
    wipeText(plain);
    return data;
}

Result<UnlockedData> recoverWithKey(LocalStore& store, std::string_view recoveryPhrase,
                                    std::string_view newPassword, std::string_view repetition,
                                    const StateHooks& hooks) {
    return recoverWith(store, "recoveryKey", "Kein Wiederherstellungsschlüssel eingerichtet",
                       normalizeRecoverySecret(std::optional<std::string_view>(recoveryPhrase)), newPassword,
                       repetition, hooks);
}

Result<UnlockedData> recoverWithQuestions(LocalStore& store, const std::vector<std::string>& answers,
                                          std::string_view newPassword, std::string_view repetition,
                                          const StateHooks& hooks) {
    return recoverWith(store, "recoveryQuestions", "Keine Sicherheitsfragen eingerichtet",
                       normalizeQuestionAnswers(answers), newPassword, repetition, hooks);
}

Result<UnlockedData> unlockWithRecoveryKey(LocalStore& store, const AesKey& recoveryKey,
                                           const Json& wrappedDataKey, std::string_view newPassword,
                                           const StateHooks& hooks) {
    auto keyText = decryptString(wrappedDataKey, recoveryKey);
    if (!keyText) {
        return Failure{"Wiederherstellung fehlgeschlagen"};
    }
    auto dataKey = base64ToSecretBytes(*keyText);
    wipeText(*keyText);
    if (!dataKey || dataKey->size() != DATA_KEY_LENGTH) {
        return Failure{UNLOCK_FAILED_MESSAGE};
    }
    UnlockedData data;
    data.cryptoKey = std::make_shared<const AesKey>(*importAesKey(*dataKey));
    data.dataKeyBytes = std::move(*dataKey);

    auto read = readStoredTexts(store);
    if (!read) {
        return read.failure();
    }
    if (read->state) {
        auto state = decryptStoredState(decodeEnvelopeText(*read->state), *data.cryptoKey, hooks);
        if (!state) {
            return Failure{UNLOCK_FAILED_MESSAGE};
        }
        data.state = std::move(*state);
    } else {
        data.state = hooks.bareDefaultState();
    }

    std::optional<Json> meta = parseMeta(read->meta);
    auto newMeta =
        createAuthMeta(newPassword, data.dataKeyBytes, meta ? keptWrappers(*meta) : KeptWrappers{});
    if (!newMeta) {
        return newMeta.failure();
    }
    Status stored = storeMetaAndState(store, newMeta.value(), data, read.value());
    if (!stored) {
        return stored.failure();
    }
    return data;
}

void lockApp(SaveQueue& queue, UnlockedData& data, LockPersist persist) {
    if (persist == LockPersist::Persist) {
        queue.saveState(SaveMode::Flush).wait();
    } else {
        queue.discardPendingSave();
        queue.whenIdle().wait();
    }
    data.dataKeyBytes.clear();
    data.cryptoKey.reset();
    data.state = Json();
}

} // namespace taktwerk
