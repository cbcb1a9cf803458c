/*
 * Exercises the password flows of the encrypted store from end to end: setup, unlock, conversion
 * of version-1 metadata, iteration upgrade, recovery by phrase or by questions, locking, and the
 * save queue. Each TEST_F gets a fresh AuthFlowsTest fixture, which opens a LocalStore in its own
 * temporary folder. Its helpers read the metadata and record entries and decrypt the record, so
 * assertions compare plaintext. Failure cases take a snapshot of both entries before the call and
 * compare it afterwards, to show that a refused flow wrote nothing. Older metadata shapes are
 * built by hand with deriveKey and encryptString, so the unlock sees the forms those formats
 * stored.
 */
#include "security/authFlows.h"

#include "security/authMeta.h"
#include "security/base64.h"
#include "security/keyDerivation.h"
#include "security/manualScheduler.h"
#include "security/randomBytes.h"
#include "security/recoverySecret.h"
#include "security/statePersistence.h"
#include "security/storeKeys.h"
#include "temporaryFolder.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using taktwerk::testing::readFile;
using taktwerk::testing::TemporaryFolder;

namespace {

// Long enough for the eight-unit rule. The wrong-password cases below vary it by the case of its
// first letter and by a trailing blank.
constexpr const char* PASSWORD = "Sommerferien2026";
// One hooks object shared by every flow in this file, so setup, unlock and recovery all normalize
// and seed state the same way.
const StateHooks HOOKS = applicationStateHooks("2026-09-15");
// Key of the unencrypted record that setup takes over. Tests write it directly with store->set,
// bypassing encryption.
constexpr const char* LEGACY_KEY = "taktwerk-state-v1";

// A store in its own folder, with helpers to read and prepare its entries.
class AuthFlowsTest : public ::testing::Test {
  protected:
    // Every test starts with an open store, so helpers call store-> without checking it.
    AuthFlowsTest() { reopen(); }

    // Resetting first destroys the old LocalStore before a second one opens the same folder. Data
    // stays on disk, which stands for an application restart.
    void reopen() {
        store.reset();
        store = std::move(LocalStore::open(folder.path())).value();
    }

    // The outer result is unwrapped with value(), so a read error is not mistaken for a missing
    // entry. nullopt means only that the key is absent.
    std::optional<std::string> entry(const char* key) { return store->get(key).value(); }
    // Dereferences the optional unchecked, so call it only once setup or putMeta has stored
    // metadata.
    Json meta() { return Json::parse(*entry(AUTH_META_KEY)); }
    // An ASSERT inside a void helper returns only from the helper. The test continues, but gtest
    // marks it as failed.
    void putMeta(const Json& value) { ASSERT_TRUE(store->set(AUTH_META_KEY, value.dump())); }

    // Meta and state texts, to prove that a failed flow wrote nothing.
    std::pair<std::optional<std::string>, std::optional<std::string>> snapshot() {
        return {entry(AUTH_META_KEY), entry(ENCRYPTED_STATE_KEY)};
    }

    // The stored record decrypted under `key`.
    std::optional<Json> storedState(const AesKey& key) {
        // Returns nullopt both when no record exists and when the key does not decrypt it. This
        // lets a test prove that an old key no longer opens the record.
        auto text = entry(ENCRYPTED_STATE_KEY);
        if (!text) {
            return std::nullopt;
        }
        auto plain = decryptString(Json::parse(*text), key);
        if (!plain) {
            return std::nullopt;
        }
        return Json::parse(*plain);
    }

    // Every byte the store keeps on disk: database, write-ahead log and shared memory.
    std::string diskBytes() {
        std::string all;
        // The raw bytes of the database file and its side files are concatenated, so one search
        // covers every place a plaintext could remain.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            all += readFile(folder.path() / (std::string(LocalStore::FILE_NAME) + suffix));
        }
        return all;
    }

    // The same text is passed as password and as repetition. EXPECT rather than ASSERT logs the
    // error text and lets the helper continue to the unwrap.
    UnlockedData setUp(const char* password = PASSWORD) {
        auto data = setupPassword(*store, password, password, HOOKS);
        EXPECT_TRUE(data.ok()) << (data ? "" : data.error());
        return std::move(data).value();
    }

    // Adds a recovery key and security questions to the stored metadata, as the
    // security settings do.
    void addRecovery(const UnlockedData& data, const std::string& phrase,
                     const std::vector<std::string>& answers) {
        // Bypasses the flows: it reads the metadata, adds both wrappers around the same data key,
        // and writes it back. The record is not re-encrypted.
        Json current = meta();
        // The phrase is normalized before wrapping. That is why the recovery test can type it
        // upper-cased with blanks around it and still match.
        current["recoveryKey"] =
            createRecoveryWrapper(normalizeRecoverySecret(std::optional<std::string_view>(phrase)),
                                  data.dataKeyBytes, "2026-09-01T08:00:00.000Z")
                .value();
        // The first question carries blanks on both sides, and readAuthStatus is expected to
        // return it trimmed.
        current["recoveryQuestions"] =
            createRecoveryWrapper(
                normalizeQuestionAnswers(answers), data.dataKeyBytes, "2026-09-01T08:00:00.000Z",
                std::vector<std::string>{" Erstes Haustier? ", "Geburtsort?", "Lieblingsfach?"})
                .value();
        putMeta(current);
    }

    // Declared before store, so members are destroyed in reverse order: the store goes first and
    // the folder outlives it.
    TemporaryFolder folder;
    std::unique_ptr<LocalStore> store;
};

// A small record holding a name and a note. Both serve as plaintext markers that the disk scans
// search for.
Json stateWithName(const std::string& firstName) {
    Json state = Json::object();
    state["profile"] = Json{{"firstName", firstName}, {"lastName", "Muster"}};
    state["entries"] = Json{{"september", Json::array({Json{{"id", "eintrag-1"},
                                                            {"date", "2026-09-01"},
                                                            {"assignment", "Schulassistenz"},
                                                            {"from", "08:00"},
                                                            {"to", "12:00"},
                                                            {"note", "Elterngespräch Notiz"}}})}};
    return state;
}

// A version-1 record: salt and verifier only, the state encrypted with the
// password key of 250000 iterations.
Json versionOneMeta(const std::string& password, const AesKey*& keyOut, std::unique_ptr<AesKey>& keyHolder) {
    // Sixteen random bytes, copied into a plain vector because deriveKey takes one.
    SecretBytes salt = randomBytes(16).value();
    std::vector<unsigned char> saltBytes(salt.data(), salt.data() + salt.size());
    keyHolder = std::make_unique<AesKey>(deriveKey(password, saltBytes, PBKDF2_LEGACY_ITERATIONS).value());
    keyOut = keyHolder.get();
    Json meta = Json::object();
    meta["salt"] = bytesToBase64(salt);
    meta["verifier"] = encryptString(VERIFIER_TEXT, *keyHolder).value();
    return meta;
}

} // namespace

// Length counts UTF-16 units: an umlaut is one unit and an emoji is two. So three emoji plus one
// digit make seven units and are refused, while three emoji plus two digits make eight and pass.
TEST(AuthMeta, NewPasswordRuleCountsUtf16Units) {
    struct Case {
        const char* name;
        std::string password;
        std::string repetition;
        const char* message; // nullptr: accepted
    };
    // The case "short wins over mismatch" fixes the order of checks: length is tested before the
    // two texts are compared.
    const Case cases[] = {
        {"empty", "", "", "Das Passwort braucht mindestens 8 Zeichen"},
        {"seven", "1234567", "1234567", "Das Passwort braucht mindestens 8 Zeichen"},
        {"umlauts count once", "äöüäöüä", "äöüäöüä", "Das Passwort braucht mindestens 8 Zeichen"},
        {"three emoji and one", "😀😀😀1", "😀😀😀1", "Das Passwort braucht mindestens 8 Zeichen"},
        {"three emoji and two", "😀😀😀12", "😀😀😀12", nullptr},
        {"eight", "12345678", "12345678", nullptr},
        {"short wins over mismatch", "kurz", "anders", "Das Passwort braucht mindestens 8 Zeichen"},
        {"mismatch", "12345678", "12345679", "Die Passwörter stimmen nicht überein"},
        {"trailing blank differs", "12345678", "12345678 ", "Die Passwörter stimmen nicht überein"},
    };
    for (const Case& c : cases) {
        Status status = validateNewPassword(c.password, c.repetition);
        if (c.message) {
            ASSERT_FALSE(status.ok()) << c.name;
            EXPECT_EQ(status.error(), c.message) << c.name;
        } else {
            EXPECT_TRUE(status.ok()) << c.name;
        }
    }
    // createAuthMeta refuses a data key of zero bytes with its own message.
    EXPECT_EQ(createAuthMeta(PASSWORD, SecretBytes()).error(), "Datenschlüssel fehlt");
}

TEST_F(AuthFlowsTest, SetupStoresVersionTwoMetadataAndTheEncryptedRecord) {
    // Before setup no metadata exists, so the status asks for setup.
    auto status = readAuthStatus(*store);
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status->mode, AuthMode::Setup);

    UnlockedData data = setUp();
    // The data key is 32 bytes, that is, 256 bits.
    ASSERT_EQ(data.dataKeyBytes.size(), 32u);
    ASSERT_TRUE(data.cryptoKey);
    EXPECT_TRUE(data.state.is_object());

    Json stored = meta();
    std::vector<std::string> members;
    for (auto& [member, value] : stored.items()) {
        members.push_back(member);
    }
    // The expected list is not alphabetical, so this check relies on Json keeping members in the
    // order they were written.
    EXPECT_EQ(members, (std::vector<std::string>{"version", "kdf", "iterations", "salt", "verifier",
                                                 "dataKey", "dataKeyFingerprint"}));
    EXPECT_EQ(stored["version"], 2);
    EXPECT_EQ(stored["kdf"], "PBKDF2-SHA-256");
    EXPECT_EQ(stored["iterations"], 600000);
    // Sixteen bytes in Base64 take 24 characters: six groups of up to three bytes, four characters
    // each, with padding.
    EXPECT_EQ(stored["salt"].get<std::string>().size(), 24u);
    EXPECT_EQ(base64ToBytes(stored["salt"].get<std::string>())->size(), 16u);
    EXPECT_TRUE(isEncryptedStringPayload(stored["verifier"]));
    EXPECT_TRUE(isEncryptedStringPayload(stored["dataKey"]));
    // The fingerprint in the metadata matches the data key that setup handed back, which ties the
    // wrapped key to the returned one.
    EXPECT_EQ(stored["dataKeyFingerprint"], dataKeyFingerprint(data.dataKeyBytes));
    EXPECT_EQ(storedState(*data.cryptoKey), data.state);

    // After setup the same store asks for unlock and reports neither recovery option.
    status = readAuthStatus(*store);
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status->mode, AuthMode::Unlock);
    EXPECT_FALSE(status->hasRecoveryKey);
    EXPECT_FALSE(status->hasRecoveryQuestions);
}

TEST_F(AuthFlowsTest, SetupRefusesBadPasswordsAndExistingMetadataWithoutWriting) {
    EXPECT_EQ(setupPassword(*store, "kurz", "kurz", HOOKS).error(),
              "Das Passwort braucht mindestens 8 Zeichen");
    EXPECT_EQ(setupPassword(*store, PASSWORD, "Sommerferien2027", HOOKS).error(),
              "Die Passwörter stimmen nicht überein");
    // Both refusals come before any write, so the store still holds neither entry.
    EXPECT_EQ(snapshot(), std::make_pair(std::optional<std::string>(), std::optional<std::string>()));

    // Metadata that appeared meanwhile (a second window, a second submit) is kept.
    UnlockedData first = setUp();
    auto before = snapshot();
    // A second setup on a store that already holds metadata is refused with the changed-store
    // message.
    auto second = setupPassword(*store, "Anderes-Passwort", "Anderes-Passwort", HOOKS);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error(), STORE_CHANGED_MESSAGE);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(AuthFlowsTest, SetupOverUnreadableMetadataStartsAfresh) {
    // Text that is not JSON and the JSON literal null both count as no metadata, so setup may
    // overwrite them.
    for (const char* unreadable : {"{kaputt", "null"}) {
        ASSERT_TRUE(store->set(AUTH_META_KEY, unreadable));
        EXPECT_EQ(readAuthStatus(*store)->mode, AuthMode::Setup) << unreadable;
    }
    UnlockedData data = setUp();
    EXPECT_EQ(meta()["version"], 2);
    EXPECT_EQ(storedState(*data.cryptoKey), data.state);
}

TEST_F(AuthFlowsTest, SetupTakesTheLegacyRecordOverAndRemovesItFromTheDisk) {
    Json legacy = stateWithName("Legacyname");
    // The legacy record is stored as plain JSON under its own key.
    ASSERT_TRUE(store->set(LEGACY_KEY, legacy.dump()));

    UnlockedData data = setUp();
    EXPECT_EQ(data.state["profile"]["firstName"], "Legacyname");
    EXPECT_EQ(data.state["entries"]["september"][0]["note"], "Elterngespräch Notiz");
    // Setup deletes the legacy key after moving its content into the encrypted record.
    EXPECT_EQ(entry(LEGACY_KEY), std::nullopt);
    EXPECT_EQ(storedState(*data.cryptoKey), data.state);
    // Scanning the raw files shows the plaintext did not linger in any side file after the
    // removal.
    EXPECT_EQ(diskBytes().find("Legacyname"), std::string::npos);
    EXPECT_EQ(diskBytes().find("Elterngespr"), std::string::npos);
}

TEST_F(AuthFlowsTest, UnlockAfterRestartWithTheRightPasswordOnly) {
    UnlockedData setup = setUp();
    // A record from an older version: a derived list is missing and the name is
    // stored, so the unlock repairs it and writes the repaired form back.
    Json older = setup.state;
    older["profile"]["firstName"] = "Vorname";
    // certificateDays is the derived list named above. Without it, the unlock produces a different
    // record than the one stored.
    older.erase("certificateDays");
    // Written under the same data key, so only the content differs from what setup stored.
    ASSERT_TRUE(writeEncryptedState(*store, SaveSnapshot{serializeState(older), setup.cryptoKey}));
    auto metaBefore = entry(AUTH_META_KEY);
    reopen();

    auto before = snapshot();
    // A changed first letter, a trailing blank, the empty text and an unrelated word each get the
    // same message, and none of them writes.
    for (const char* wrong : {"sommerferien2026", "Sommerferien2026 ", "", "falsch"}) {
        auto failed = unlockWithPassword(*store, wrong, HOOKS);
        ASSERT_FALSE(failed.ok()) << wrong;
        EXPECT_EQ(failed.error(), "Passwort ist falsch") << wrong;
    }
    EXPECT_EQ(snapshot(), before);

    auto unlocked = unlockWithPassword(*store, PASSWORD, HOOKS);
    ASSERT_TRUE(unlocked.ok()) << unlocked.error();
    // The data key is unwrapped from the metadata, so it equals the key setup created.
    EXPECT_TRUE(unlocked->dataKeyBytes == setup.dataKeyBytes);
    EXPECT_EQ(unlocked->state["profile"]["firstName"], "Vorname");
    EXPECT_TRUE(unlocked->state.contains("certificateDays"));
    // No conversion and no upgrade: the metadata stays as it was; the repaired
    // record is written back.
    EXPECT_EQ(entry(AUTH_META_KEY), metaBefore);
    // The record entry changed because the repaired form was written back.
    EXPECT_NE(entry(ENCRYPTED_STATE_KEY), before.second);
    EXPECT_EQ(storedState(*unlocked->cryptoKey), unlocked->state);
    EXPECT_TRUE(unlocked->recordStored);

    // A record that needs no repair is already stored exactly as the write would
    // store it: the next unlock leaves the entry alone.
    auto repaired = entry(ENCRYPTED_STATE_KEY);
    auto again = unlockWithPassword(*store, PASSWORD, HOOKS);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->state, unlocked->state);
    // The second unlock finds the record already in repaired form, so the entry text stays
    // identical and recordStored is still true.
    EXPECT_EQ(entry(ENCRYPTED_STATE_KEY), repaired);
    EXPECT_TRUE(again->recordStored) << "stored already, so nothing to write";
}

TEST_F(AuthFlowsTest, UnlockLeavesARecordChangedMeanwhileAloneAndSaysSo) {
    UnlockedData setup = setUp();
    Json older = setup.state;
    older.erase("certificateDays"); // the unlock repairs this and would write it back
    ASSERT_TRUE(writeEncryptedState(*store, SaveSnapshot{serializeState(older), setup.cryptoKey}));

    // Another instance saves while this unlock repairs what it read.
    Json other = setup.state;
    other["profile"]["firstName"] = "Zweite Instanz";
    StateHooks hooks = HOOKS;
    // normalizeLoaded runs between reading the record and writing the repair back. Writing from
    // inside it simulates another instance saving in that window.
    hooks.normalizeLoaded = [&](Json candidate) {
        EXPECT_TRUE(writeEncryptedState(*store, SaveSnapshot{serializeState(other), setup.cryptoKey}));
        // Delegates to the real hook so the repair still happens.
        return HOOKS.normalizeLoaded(std::move(candidate));
    };
    auto unlocked = unlockWithPassword(*store, PASSWORD, hooks);
    ASSERT_TRUE(unlocked.ok()) << unlocked.error();
    // The unlock keeps the other instance's record instead of overwriting it, and reports this
    // through recordStored being false.
    EXPECT_FALSE(unlocked->recordStored);
    EXPECT_EQ(storedState(*unlocked->cryptoKey), other);
}

TEST_F(AuthFlowsTest, WithoutStoredRecordUnlockSeedsAndRecoveryStartsBare) {
    UnlockedData data = setUp();
    std::string phrase = generateRecoveryPhrase().value();
    addRecovery(data, phrase, {"Bello", "Kassel", "Sport"});
    // Only the record is removed. The metadata with both recovery wrappers stays.
    ASSERT_TRUE(store->remove(ENCRYPTED_STATE_KEY));

    // Unlock: a default record with the calendar lists of its school year.
    auto unlocked = unlockWithPassword(*store, PASSWORD, HOOKS);
    ASSERT_TRUE(unlocked.ok()) << unlocked.error();
    // The unlock path seeds calendar lists, so holidays is not empty.
    EXPECT_FALSE(unlocked->state["holidays"].empty());
    EXPECT_EQ(storedState(*unlocked->cryptoKey), unlocked->state);

    // Recovery: the bare default record, without calendar lists.
    ASSERT_TRUE(store->remove(ENCRYPTED_STATE_KEY));
    // Record removed again: recovery writes a default record whose holidays list is empty, unlike
    // the unlock path.
    auto recovered = recoverWithKey(*store, phrase, "Neues-Passwort-1", "Neues-Passwort-1", HOOKS);
    ASSERT_TRUE(recovered.ok()) << recovered.error();
    EXPECT_TRUE(recovered->state["holidays"].empty());
    EXPECT_EQ(storedState(*recovered->cryptoKey), recovered->state);
}

TEST_F(AuthFlowsTest, UnlockNamesWhatIsMissing) {
    // An empty store has no metadata at all.
    EXPECT_EQ(unlockWithPassword(*store, PASSWORD, HOOKS).error(), "Verschlüsselung nicht initialisiert");
    UnlockedData data = setUp();
    Json good = meta();
    // without and with copy the good metadata and change one member, so each case differs from a
    // working record in exactly one place.
    auto without = [&](const char* member) {
        Json copy = good;
        copy.erase(member);
        return copy;
    };
    auto with = [&](const char* member, Json value) {
        Json copy = good;
        copy[member] = std::move(value);
        return copy;
    };
    // Three groups of cases. A missing or empty salt or verifier, or metadata that is not an
    // object, reads as not initialized. A salt that is not decodable Base64 text, or a wrapped key
    // that cannot be used, fails the unlock. A verifier that is not an envelope reads as a wrong
    // password.
    const std::pair<const char*, std::pair<Json, const char*>> cases[] = {
        {"no salt", {without("salt"), "Verschlüsselung nicht initialisiert"}},
        {"empty salt", {with("salt", ""), "Verschlüsselung nicht initialisiert"}},
        {"no verifier", {without("verifier"), "Verschlüsselung nicht initialisiert"}},
        {"null verifier", {with("verifier", nullptr), "Verschlüsselung nicht initialisiert"}},
        {"metadata is a list", {Json::array({1}), "Verschlüsselung nicht initialisiert"}},
        {"undecodable salt", {with("salt", "%%%"), "Entsperren fehlgeschlagen"}},
        {"salt not a text", {with("salt", 17), "Entsperren fehlgeschlagen"}},
        {"verifier not an envelope", {with("verifier", "text"), "Passwort ist falsch"}},
        {"wrapped key damaged", {with("dataKey", good["verifier"]), "Entsperren fehlgeschlagen"}},
    };
    for (const auto& [name, testCase] : cases) {
        putMeta(testCase.first);
        auto before = snapshot();
        auto result = unlockWithPassword(*store, PASSWORD, HOOKS);
        ASSERT_FALSE(result.ok()) << name;
        EXPECT_EQ(result.error(), testCase.second) << name;
        // Every case leaves both entries as they were.
        EXPECT_EQ(snapshot(), before) << name;
    }
}

TEST_F(AuthFlowsTest, DamagedStoredRecordFailsUnlockAndIsNotOverwritten) {
    UnlockedData data = setUp();
    Json envelope = Json::parse(*entry(ENCRYPTED_STATE_KEY));
    std::vector<unsigned char> bytes = *base64ToBytes(envelope["data"].get<std::string>());
    // Flips the lowest bit of the middle ciphertext byte. The envelope stays well-formed, so only
    // decryption can notice the change.
    bytes[bytes.size() / 2] ^= 0x01;
    Json flipped = envelope;
    flipped["data"] = bytesToBase64(bytes.data(), bytes.size());

    // Besides the current metadata, records that a successful unlock would rewrite:
    // an old iteration count (upgrade) and version 1 (conversion).
    Json upgradable = meta();
    {
        SecretBytes salt = randomBytes(16).value();
        AesKey oldKey =
            deriveKey(PASSWORD, {salt.data(), salt.data() + salt.size()}, PBKDF2_LEGACY_ITERATIONS).value();
        upgradable["iterations"] = PBKDF2_LEGACY_ITERATIONS;
        upgradable["salt"] = bytesToBase64(salt);
        upgradable["verifier"] = encryptString(VERIFIER_TEXT, oldKey).value();
        upgradable["dataKey"] = encryptString(bytesToBase64(data.dataKeyBytes), oldKey).value();
    }
    const AesKey* passwordKey = nullptr;
    std::unique_ptr<AesKey> holder;
    Json versionOne = versionOneMeta(PASSWORD, passwordKey, holder);

    // Four shapes: tampered ciphertext, text that is not JSON, an object whose iv is a number, and
    // an array. Only the tampered record is tried against the upgrade and conversion metadata,
    // where a successful unlock would also rewrite metadata.
    const std::vector<std::string> damaged = {flipped.dump(), "kein JSON", "{\"iv\":1}", "[]"};
    const std::pair<Json, std::vector<std::string>> cases[] = {
        {meta(), damaged}, {upgradable, {flipped.dump()}}, {versionOne, {flipped.dump()}}};
    for (const auto& [metaCase, storedCases] : cases) {
        putMeta(metaCase);
        for (const std::string& stored : storedCases) {
            ASSERT_TRUE(store->set(ENCRYPTED_STATE_KEY, stored));
            auto before = snapshot();
            auto result = unlockWithPassword(*store, PASSWORD, HOOKS);
            ASSERT_FALSE(result.ok()) << stored;
            EXPECT_EQ(result.error(), "Entsperren fehlgeschlagen") << stored;
            EXPECT_EQ(snapshot(), before) << stored;
        }
    }
}

TEST_F(AuthFlowsTest, VersionOneMetadataIsConvertedOnFirstUnlock) {
    const AesKey* passwordKey = nullptr;
    std::unique_ptr<AesKey> holder;
    Json v1 = versionOneMeta(PASSWORD, passwordKey, holder);
    // A recovery wrapper of a version-1 record is not carried over.
    v1["recoveryKey"] = Json{{"salt", "AAAA"}, {"dataKey", Json{{"iv", "x"}, {"data", "y"}}}};
    putMeta(v1);
    Json legacyState = stateWithName("Altversion");
    // The version-1 record is encrypted directly under the password key, with no separate data
    // key.
    ASSERT_TRUE(store->set(ENCRYPTED_STATE_KEY, encryptString(legacyState.dump(), *passwordKey)->dump()));

    auto unlocked = unlockWithPassword(*store, PASSWORD, HOOKS);
    ASSERT_TRUE(unlocked.ok()) << unlocked.error();
    EXPECT_EQ(unlocked->state["profile"]["firstName"], "Altversion");
    // Conversion creates a 32-byte data key.
    ASSERT_EQ(unlocked->dataKeyBytes.size(), 32u);

    Json converted = meta();
    EXPECT_EQ(converted["version"], 2);
    EXPECT_EQ(converted["iterations"], 600000);
    EXPECT_FALSE(converted.contains("recoveryKey"));
    EXPECT_EQ(converted["dataKeyFingerprint"], dataKeyFingerprint(unlocked->dataKeyBytes));
    EXPECT_EQ(storedState(*unlocked->cryptoKey), unlocked->state);
    // The record is re-encrypted under the new data key, so the old password key no longer opens
    // it.
    EXPECT_EQ(storedState(*passwordKey), std::nullopt);

    // The next unlock takes the version-2 path with the same data key.
    auto again = unlockWithPassword(*store, PASSWORD, HOOKS);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_TRUE(again->dataKeyBytes == unlocked->dataKeyBytes);
    EXPECT_EQ(again->state["profile"]["firstName"], "Altversion");
}

TEST_F(AuthFlowsTest, OldIterationCountIsUpgradedKeepingKeyAndWrappers) {
    UnlockedData data = setUp();
    addRecovery(data, "abcd-0123-abcd-0123-abcd-0123-abcd-0123", {"Bello", "Kassel", "Sport"});
    // Two shapes of old metadata: iterations set to the legacy count, and iterations missing. Both
    // unlock with a key derived at the legacy count.
    for (const Json& count : {Json(250000), Json()}) {
        // A record of an older version: the password derived with fewer iterations.
        Json old = meta();
        SecretBytes salt = randomBytes(16).value();
        std::vector<unsigned char> saltBytes(salt.data(), salt.data() + salt.size());
        // Only the password-side members are rewrapped. dataKeyFingerprint and both recovery
        // wrappers come unchanged from the current metadata.
        AesKey oldKey = deriveKey(PASSWORD, saltBytes, PBKDF2_LEGACY_ITERATIONS).value();
        old["salt"] = bytesToBase64(salt);
        old["verifier"] = encryptString(VERIFIER_TEXT, oldKey).value();
        old["dataKey"] = encryptString(bytesToBase64(data.dataKeyBytes), oldKey).value();
        if (count.is_null()) {
            old.erase("iterations");
        } else {
            old["iterations"] = count;
        }
        putMeta(old);

        auto unlocked = unlockWithPassword(*store, PASSWORD, HOOKS);
        ASSERT_TRUE(unlocked.ok()) << unlocked.error();
        EXPECT_TRUE(unlocked->dataKeyBytes == data.dataKeyBytes);
        Json upgraded = meta();
        EXPECT_EQ(upgraded["iterations"], 600000);
        // The upgrade derives the password key again under a new salt.
        EXPECT_NE(upgraded["salt"], old["salt"]);
        EXPECT_EQ(upgraded["dataKeyFingerprint"], old["dataKeyFingerprint"]);
        // Each wrapper is compared member by member. The upgrade copies them untouched, since they
        // wrap the data key under the recovery secrets.
        for (const char* wrapper : {"recoveryKey", "recoveryQuestions"}) {
            for (const char* member : {"salt", "iterations", "dataKey", "createdAt"}) {
                EXPECT_EQ(upgraded[wrapper][member], old[wrapper][member]) << wrapper << "." << member;
            }
        }
        EXPECT_EQ(storedState(*unlocked->cryptoKey), unlocked->state);
    }
}

TEST_F(AuthFlowsTest, RecoverySetsANewPasswordAndKeepsBothSecretsValid) {
    UnlockedData data = setUp();
    std::string phrase = generateRecoveryPhrase().value();
    addRecovery(data, phrase, {"Bello", "Kassel", "Sport"});

    auto status = readAuthStatus(*store);
    ASSERT_TRUE(status.ok());
    EXPECT_TRUE(status->hasRecoveryKey);
    EXPECT_TRUE(status->hasRecoveryQuestions);
    EXPECT_EQ(status->questions,
              (std::vector<std::string>{"Erstes Haustier?", "Geburtsort?", "Lieblingsfach?"}));

    // The phrase upper-cased, with two leading blanks and a trailing newline. Recovery normalizes
    // it as the wrapper was made, so it still matches.
    std::string typed = "  ";
    for (char c : phrase) {
        typed.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    typed += "\n";
    auto recovered = recoverWithKey(*store, typed, "Neues-Passwort-1", "Neues-Passwort-1", HOOKS);
    ASSERT_TRUE(recovered.ok()) << recovered.error();
    EXPECT_TRUE(recovered->dataKeyBytes == data.dataKeyBytes);
    EXPECT_EQ(recovered->state, data.state);
    // The recovery key wrapper carries the fingerprint of the unchanged data key.
    EXPECT_EQ(meta()["recoveryKey"]["dataKeyFingerprint"], dataKeyFingerprint(data.dataKeyBytes));

    // Recovery replaced the password: the old one is refused and the new one unlocks.
    EXPECT_EQ(unlockWithPassword(*store, PASSWORD, HOOKS).error(), "Passwort ist falsch");
    ASSERT_TRUE(unlockWithPassword(*store, "Neues-Passwort-1", HOOKS).ok());

    // The answers differ in case and blanks from those stored, and normalization makes them match.
    // The phrase then still works after a questions recovery, so each recovery keeps the other
    // wrapper usable.
    auto byQuestions = recoverWithQuestions(*store, {" BELLO", "kassel ", "Sport"}, "Drittes-Passwort",
                                            "Drittes-Passwort", HOOKS);
    ASSERT_TRUE(byQuestions.ok()) << byQuestions.error();
    ASSERT_TRUE(recoverWithKey(*store, phrase, "Viertes-Passwort", "Viertes-Passwort", HOOKS).ok());
    ASSERT_TRUE(unlockWithPassword(*store, "Viertes-Passwort", HOOKS).ok());
}

TEST_F(AuthFlowsTest, RecoveryFailuresWriteNothing) {
    UnlockedData data = setUp();
    // Before addRecovery no wrappers exist, so each recovery path names what is missing.
    EXPECT_EQ(recoverWithKey(*store, "abcd", "Neues-Passwort-1", "Neues-Passwort-1", HOOKS).error(),
              "Kein Wiederherstellungsschlüssel eingerichtet");
    EXPECT_EQ(
        recoverWithQuestions(*store, {"a", "b", "c"}, "Neues-Passwort-1", "Neues-Passwort-1", HOOKS).error(),
        "Keine Sicherheitsfragen eingerichtet");

    std::string phrase = generateRecoveryPhrase().value();
    addRecovery(data, phrase, {"Bello", "Kassel", "Sport"});
    auto before = snapshot();
    struct Case {
        const char* name;
        std::function<Result<UnlockedData>()> run;
        const char* message;
    };
    // New-password rules give the same messages as setup. A wrong phrase, wrong answers and
    // reordered answers all share one message.
    const Case cases[] = {
        {"short new password", [&] { return recoverWithKey(*store, phrase, "kurz", "kurz", HOOKS); },
         "Das Passwort braucht mindestens 8 Zeichen"},
        {"mismatch",
         [&] { return recoverWithKey(*store, phrase, "Neues-Passwort-1", "Neues-Passwort-2", HOOKS); },
         "Die Passwörter stimmen nicht überein"},
        {"wrong phrase",
         [&] {
             return recoverWithKey(*store, generateRecoveryPhrase().value(), "Neues-Passwort-1",
                                   "Neues-Passwort-1", HOOKS);
         },
         "Wiederherstellung fehlgeschlagen"},
        {"wrong answers",
         [&] {
             return recoverWithQuestions(*store, {"Bello", "Kassel", "Mathe"}, "Neues-Passwort-1",
                                         "Neues-Passwort-1", HOOKS);
         },
         "Wiederherstellung fehlgeschlagen"},
        {"answers in another order",
         [&] {
             // Answers are matched by position: the right answers in another order fail.
             return recoverWithQuestions(*store, {"Kassel", "Bello", "Sport"}, "Neues-Passwort-1",
                                         "Neues-Passwort-1", HOOKS);
         },
         "Wiederherstellung fehlgeschlagen"},
    };
    for (const Case& c : cases) {
        auto result = c.run();
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error(), c.message) << c.name;
        EXPECT_EQ(snapshot(), before) << c.name;
    }
}

TEST_F(AuthFlowsTest, LockWritesOrDropsThePendingChangeAndForgetsTheKey) {
    UnlockedData data = setUp();
    auto key = data.cryptoKey;
    ManualScheduler scheduler;
    ThreadExecutor writeQueue;
    // The store's hooks with isUnlocked and takeSnapshot replaced, so the queue reads the key and
    // state of data through these lambdas.
    SaveQueue::Hooks hooks = encryptedStateHooks(*store);
    // Captures data by reference. Once lockApp clears the key and state, this returns false and
    // later saves are skipped.
    hooks.isUnlocked = [&] { return data.cryptoKey != nullptr && data.state.is_object(); };
    hooks.takeSnapshot = [&]() -> std::optional<SaveSnapshot> {
        return SaveSnapshot{serializeState(data.state), data.cryptoKey};
    };
    SaveQueue queue(scheduler, writeQueue, hooks);

    data.state["profile"]["firstName"] = "Verworfen";
    (void)queue.saveState();
    // saveState left the change pending. Discard drops it, and lockApp clears the key bytes, the
    // key and the state.
    lockApp(queue, data, LockPersist::Discard);
    EXPECT_TRUE(data.dataKeyBytes.empty());
    EXPECT_FALSE(data.cryptoKey);
    EXPECT_TRUE(data.state.is_null());
    // key was copied before the lock and still opens the record, which does not hold the discarded
    // name.
    EXPECT_NE(storedState(*key)->at("profile").value("firstName", ""), "Verworfen");

    auto unlocked = unlockWithPassword(*store, PASSWORD, HOOKS);
    ASSERT_TRUE(unlocked.ok());
    // Reassigning data hands the new key and state to the lambdas, since they capture by
    // reference.
    data = std::move(unlocked).value();
    data.state["profile"]["firstName"] = "Bewahrt";
    (void)queue.saveState();
    lockApp(queue, data, LockPersist::Persist);
    EXPECT_FALSE(data.cryptoKey);
    EXPECT_EQ(storedState(*key)->at("profile")["firstName"], "Bewahrt");
    // Locked: further requests write nothing.
    EXPECT_TRUE(queue.saveState(SaveMode::Flush).wait_for(std::chrono::seconds(0)) ==
                std::future_status::ready);
}

TEST_F(AuthFlowsTest, StoreNeverHoldsNamesOrNotesInTheClear) {
    UnlockedData data = setUp();
    ThreadExecutor writeQueue;
    ManualScheduler scheduler;
    SaveQueue::Hooks hooks = encryptedStateHooks(*store);
    hooks.isUnlocked = [&] { return data.cryptoKey != nullptr; };
    hooks.takeSnapshot = [&]() -> std::optional<SaveSnapshot> {
        return SaveSnapshot{serializeState(data.state), data.cryptoKey};
    };
    SaveQueue queue(scheduler, writeQueue, hooks);
    Json named = stateWithName("Klarname-Zacharias");
    // The named record's members are merged into the setup state, and the other members are kept.
    for (auto& [member, value] : named.items()) {
        data.state[member] = value;
    }
    // Five saves, each flushed and waited for, so every write has reached the store before the
    // scan.
    for (int i = 0; i < 5; ++i) {
        data.state["entries"]["september"][0]["note"] = "Elterngespräch Notiz " + std::to_string(i);
        queue.saveState(SaveMode::Flush).wait();
    }
    lockApp(queue, data);
    ASSERT_TRUE(unlockWithPassword(*store, PASSWORD, HOOKS).ok());
    std::string disk = diskBytes();
    ASSERT_GT(disk.size(), 0u);
    // The password is among the searched texts and must not appear in the files either.
    for (const char* secret : {"Klarname-Zacharias", "Elterngespr", "Notiz", PASSWORD}) {
        EXPECT_EQ(disk.find(secret), std::string::npos) << secret;
    }
}
