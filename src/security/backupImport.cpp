#include "security/backupImport.h"

#include "security/authMeta.h"
#include "security/backupExport.h"
#include "security/base64.h"
#include "security/importFileSize.h"
#include "security/keyDerivation.h"
#include "security/secretBytes.h"
#include "security/storeKeys.h"
#include "state/importChecks.h"
#include "state/jsonErrorText.h"
#include "state/jsonNesting.h"
#include "state/stateText.h"

#include <future>
#include <system_error>
#include <thread>

namespace taktwerk {

namespace {

bool isPresent(const Json& record, const char* member) {
    return record.is_object() && record.contains(member) && !record[member].is_null();
}

// Wipes a text that held a decrypted record when the check ends, on every path.
struct WipeOnExit {
    std::string& text;
    ~WipeOnExit() { wipeText(text); }
};

// Every dataKeyFingerprint present in the metadata and its wrappers equals the
// fingerprint of the data key.
bool fingerprintsMatch(const Json& auth, const std::string& fingerprint) {
    const Json* records[] = {&auth, &memberOf(auth, "recoveryKey"), &memberOf(auth, "recoveryQuestions")};
    for (const Json* record : records) {
        if (isPresent(*record, "dataKeyFingerprint") && (*record)["dataKeyFingerprint"] != fingerprint) {
            return false;
        }
    }
    return true;
}

// What the import needs of the file apart from the key: the payload's decoded
// parts and the texts of both store entries.
struct KeyFreeParts {
    std::optional<DecodedEnvelope> envelope;
    VerifiedBackup texts;
};

KeyFreeParts keyFreeParts(const Json& auth, const Json& payload) {
    KeyFreeParts parts{decodeEnvelope(payload), {}};
    appendStateText(parts.texts.metaText, auth);
    appendStateText(parts.texts.encryptedStateText, payload);
    return parts;
}

Result<VerifiedBackup> verifyChecked(const Json& backup, std::string_view password, const StateHooks& hooks,
                                     const KeyDeriver& derive) {
    const Json& auth = backup["auth"];
    const Json& payload = backup["payload"];
    // Decoding the payload and writing the entries' texts need no key: they run
    // while the key is derived.
    std::future<KeyFreeParts> keyFree =
        std::async(std::launch::async, [&auth, &payload] { return keyFreeParts(auth, payload); });

    const Json& saltText = auth["salt"];
    auto salt = saltText.is_string() ? base64ToBytes(saltText.get_ref<const std::string&>()) : std::nullopt;
    if (!salt) {
        keyFree.wait();
        return Failure{BACKUP_FAILED_MESSAGE};
    }
    auto passwordKey = derive(password, *salt, authIterations(auth));
    KeyFreeParts parts = keyFree.get();
    if (!passwordKey) {
        return passwordKey.failure();
    }
    auto verifier = decryptString(auth["verifier"], passwordKey.value());
    if (!verifier || *verifier != VERIFIER_TEXT) {
        return Failure{BACKUP_WRONG_PASSWORD_MESSAGE};
    }

    std::optional<AesKey> payloadKey;
    if (authMetaVersion(auth) >= 2) {
        auto dataKey = unwrapDataKey(auth["dataKey"], passwordKey.value());
        if (!dataKey) {
            return Failure{BACKUP_DATA_KEY_MESSAGE};
        }
        if (!fingerprintsMatch(auth, dataKeyFingerprint(*dataKey))) {
            return Failure{BACKUP_INCONSISTENT_MESSAGE};
        }
        payloadKey = importAesKey(*dataKey);
    } else {
        // Version 1 encrypted the record with the password key itself.
        payloadKey = std::move(passwordKey.value());
    }

    std::optional<std::string> plain =
        parts.envelope ? decryptDecoded(*parts.envelope, *payloadKey) : std::nullopt;
    if (!plain) {
        return Failure{BACKUP_PAYLOAD_MESSAGE};
    }
    WipeOnExit wipePlain{*plain};
    // Too deep a nesting reads as no JSON.
    Json record = parseStateText(*plain, MAX_IMPORT_NESTING);
    if (!record.is_object()) {
        return Failure{BACKUP_NO_APP_DATA_MESSAGE};
    }
    // The repaired record is not kept: the unlock after the import reads the
    // stored one. The repair must take it, though.
    auto repaired = checkPlainRecord(std::move(record), hooks);
    if (!repaired) {
        return repaired.failure();
    }
    // Freeing a tree of several megabytes takes milliseconds the user would
    // wait for; another thread does it while the entries are written.
    try {
        std::thread([discarded = std::move(repaired.value())] {}).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the tree is freed here.
    }
    return std::move(parts.texts);
}

} // namespace

Status checkBackupFileSize(std::uint64_t fileBytes) {
    return assertImportFileSize(fileBytes, MAX_BACKUP_IMPORT_BYTES, BACKUP_TOO_LARGE_MESSAGE);
}

Result<Json> parseImportFile(std::string_view text) {
    Json parsed = parseStateText(text, MAX_IMPORT_NESTING);
    if (parsed.is_discarded()) {
        // The nesting decides the message before the library's parser, which
        // recurses, sees a deep text.
        if (nestsDeeperThan(text, MAX_IMPORT_NESTING)) {
            return Failure{BACKUP_TOO_DEEP_MESSAGE};
        }
        return Failure{jsonErrorDescription(text)};
    }
    if (!parsed.is_object()) {
        return Failure{NO_BACKUP_MESSAGE};
    }
    return parsed;
}

bool isEncryptedBackup(const Json& imported) {
    const Json& type = memberOf(imported, "type");
    return type.is_string() && type.get_ref<const std::string&>() == ENCRYPTED_BACKUP_TYPE;
}

Status checkBackupShape(const Json& backup) {
    const Json& auth = memberOf(backup, "auth");
    if (!auth.is_object() || !isPresentMember(auth, "salt") || !isPresentMember(auth, "verifier") ||
        !isEncryptedStringPayload(memberOf(backup, "payload"))) {
        return Failure{BACKUP_INCOMPLETE_MESSAGE};
    }
    if (!isEncryptedStringPayload(auth["verifier"])) {
        return Failure{BACKUP_MALFORMED_MESSAGE};
    }
    if (authMetaVersion(auth) >= 2 && !isEncryptedStringPayload(memberOf(auth, "dataKey"))) {
        return Failure{BACKUP_MALFORMED_MESSAGE};
    }
    for (const char* member : {"recoveryKey", "recoveryQuestions"}) {
        if (!isPresent(auth, member)) {
            continue;
        }
        const Json& wrapper = auth[member];
        if (!wrapper.is_object() || !isPresentMember(wrapper, "salt") ||
            !isEncryptedStringPayload(memberOf(wrapper, "dataKey"))) {
            return Failure{BACKUP_MALFORMED_MESSAGE};
        }
    }
    return {};
}

KeyDeriver defaultKeyDeriver() {
    return [](std::string_view secret, const std::vector<unsigned char>& salt, int iterations) {
        return deriveKey(secret, salt, iterations);
    };
}

Result<VerifiedBackup> verifyBackup(const Json& backup, std::string_view password, const StateHooks& hooks,
                                    const KeyDeriver& derive) {
    if (Status shape = checkBackupShape(backup); !shape) {
        return shape.failure();
    }
    try {
        return verifyChecked(backup, password, hooks, derive);
    } catch (...) {
        // The checks read every member defensively; this is the last line.
        return Failure{BACKUP_FAILED_MESSAGE};
    }
}

Result<VerifiedBackup> validateEncryptedBackup(const Json& backup, const PasswordRequest& requestPassword,
                                               const StateHooks& hooks, const KeyDeriver& derive) {
    if (Status shape = checkBackupShape(backup); !shape) {
        return shape.failure();
    }
    std::optional<std::string> password = requestPassword(PASSWORD_DIALOG_TITLE, PASSWORD_DIALOG_MESSAGE);
    if (!password) {
        return Failure{BACKUP_CANCELLED_MESSAGE};
    }
    auto verified = verifyBackup(backup, *password, hooks, derive);
    wipeText(*password);
    return verified;
}

Result<Json> checkPlainRecord(Json candidate, const StateHooks& hooks) {
    if (ImportCheck year = assertSupportedBackupSchoolYear(candidate); !year) {
        return Failure{year.error()};
    }
    if (ImportCheck ids = assertNoUnsafeReferencedDuplicateIds(candidate); !ids) {
        return Failure{ids.error()};
    }
    try {
        return hooks.normalizeLoaded(std::move(candidate));
    } catch (...) {
        return Failure{BACKUP_FAILED_MESSAGE};
    }
}

Status writeBackupImport(LocalStore& store, const VerifiedBackup& backup,
                         const std::vector<StoreExpectation>& expectations) {
    return store.write({{AUTH_META_KEY, backup.metaText}, {ENCRYPTED_STATE_KEY, backup.encryptedStateText}},
                       expectations);
}

} // namespace taktwerk
