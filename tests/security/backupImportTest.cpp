// The backup file: building it from the store, every check of an import with its
// message, and the one write that replaces metadata and record together.
#include "security/backupImport.h"

#include "security/authFlows.h"
#include "security/authMeta.h"
#include "security/backupExport.h"
#include "security/base64.h"
#include "security/keyDerivation.h"
#include "security/randomBytes.h"
#include "security/statePersistence.h"
#include "security/storeKeys.h"
#include "temporaryFolder.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace taktwerk;

namespace {

// Password of every backup built here. The wrong-password cases vary it by year and by a trailing
// blank.
constexpr const char* PASSWORD = "Sicherung-2026";
const StateHooks HOOKS = applicationStateHooks("2026-09-15");

// Derivations with one round: the checks around the derivation are what these
// tests examine, and a backup made with the same stand-in opens with it.
Result<AesKey> cheapDerive(std::string_view secret, const std::vector<unsigned char>& salt, int) {
    return deriveKey(secret, salt, 1);
}
// Passed as the last argument of verifyBackup and validateEncryptedBackup in place of the real
// derivation.
const KeyDeriver CHEAP = cheapDerive;

std::vector<unsigned char> bytesOf(const SecretBytes& bytes) {
    return std::vector<unsigned char>(bytes.data(), bytes.data() + bytes.size());
}

Json envelopeOf(std::string_view text, const AesKey& key) {
    return encryptString(text, key).value();
}

// A random 32-byte key. It is used where a payload or data key must be encrypted under a key that
// is not the backup's own.
AesKey randomKey() {
    return *importAesKey(randomBytes(32).value());
}

// Holds a school-year start and enabled years, so the year check passes, and a student with an id,
// so the id check has something to compare.
Json sampleRecord() {
    return Json{{"schoolYearStart", 2027},
                {"enabledSchoolYears", {2026, 2027}},
                {"profile", {{"firstName", "Erika"}, {"students", {{{"id", "s-1"}, {"name", "Kind A"}}}}}}};
}

// A version-2 backup whose keys come from the one-round stand-in.
struct BackupMaker {
    // Each maker draws one data key and one password salt, and every backup it builds shares them.
    // So a payload from one backup fits the auth of another from the same maker.
    SecretBytes dataKey = randomBytes(32).value();
    std::vector<unsigned char> salt = bytesOf(randomBytes(16).value());
    AesKey passwordKey = cheapDerive(PASSWORD, salt, 1).value();

    // A recovery wrapper around the same data key under its own salt. It declares 600000
    // iterations but is made with one round.
    Json wrapper(const std::string& wrapperSecret) const {
        auto wrapperSalt = bytesOf(randomBytes(16).value());
        AesKey key = cheapDerive(wrapperSecret, wrapperSalt, 1).value();
        return Json{{"salt", bytesToBase64(wrapperSalt.data(), wrapperSalt.size())},
                    {"iterations", 600000},
                    {"dataKey", envelopeOf(bytesToBase64(dataKey), key)},
                    {"dataKeyFingerprint", dataKeyFingerprint(dataKey)},
                    {"createdAt", "2026-09-01T07:00:00.000Z"}};
    }

    Json backup(const Json& record = sampleRecord()) const { return backupOfText(record.dump()); }

    // The plain text is encrypted under the data key as it stands. Any text, JSON or not, can be
    // placed in the payload to test the checks on decrypted content.
    Json backupOfText(std::string_view plain) const {
        Json auth = Json{{"recoveryKey", wrapper("phrase")},
                         {"version", 2},
                         {"kdf", "PBKDF2-SHA-256"},
                         {"iterations", 600000},
                         {"salt", bytesToBase64(salt.data(), salt.size())},
                         {"verifier", envelopeOf(VERIFIER_TEXT, passwordKey)},
                         {"dataKey", envelopeOf(bytesToBase64(dataKey), passwordKey)},
                         {"dataKeyFingerprint", dataKeyFingerprint(dataKey)}};
        return Json{{"type", ENCRYPTED_BACKUP_TYPE},
                    {"createdAt", "2026-10-05T08:15:00.000Z"},
                    {"auth", std::move(auth)},
                    {"payload", envelopeOf(plain, *importAesKey(dataKey))}};
    }
};

// Turns a result into one text, so a case that unexpectedly passes shows "(imported)" instead of
// an error.
std::string failureOf(const Result<VerifiedBackup>& result) {
    return result ? std::string("(imported)") : result.error();
}

// depth opening brackets followed by as many closing ones: valid JSON nested that many levels
// deep. For example, nested(2) is [[]].
std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

} // namespace

TEST(BackupFile, HoldsTheStoredEntriesInOrderWithTwoBlankIndentation) {
    std::string meta = R"({"version":2,"salt":"c2FsdA==","verifier":{"iv":"a","data":"b"}})";
    std::string state = R"({"iv":"aXY=","data":"ZGF0YQ=="})";
    std::string file = buildBackupFile(meta, state, "2026-10-05T08:15:00.000Z");
    // rfind with position 0 matches only at the start, so this is a prefix check on the first
    // lines.
    EXPECT_EQ(
        file.rfind("{\n  \"type\": \"taktwerk-encrypted-backup-v1\",\n  \"createdAt\": \"2026-10-05", 0), 0u);
    Json parsed = Json::parse(file);
    std::vector<std::string> members;
    for (const auto& [name, value] : parsed.items()) {
        members.push_back(name);
    }
    EXPECT_EQ(members, (std::vector<std::string>{"type", "createdAt", "auth", "payload"}));
    EXPECT_EQ(parsed["auth"], Json::parse(meta));
    // Comparing the compact dump with the stored text shows that member order and spacing of the
    // envelope survive.
    EXPECT_EQ(parsed["payload"].dump(), state) << "the envelope keeps its members and their order";
    EXPECT_NE(file.find("\n    \"version\": 2"), std::string::npos) << "two blanks per level";
    Json whole = Json::object();
    whole["type"] = ENCRYPTED_BACKUP_TYPE;
    whole["createdAt"] = "2026-10-05T08:15:00.000Z";
    whole["auth"] = Json::parse(meta);
    whole["payload"] = Json::parse(state);
    // The whole file equals a two-blank dump of the same four members.
    EXPECT_EQ(file, whole.dump(2)) << "the copied envelope reads exactly as the library writes it";

    Json empty = Json::parse(buildBackupFile(std::nullopt, std::nullopt, "2026-10-05T08:15:00.000Z"));
    EXPECT_EQ(empty["auth"], Json::object()) << "no metadata: an empty object";
    EXPECT_TRUE(empty["payload"].is_null()) << "no record: the literal for no value";
}

TEST(BackupFile, IsNamedAfterTheCurrentSchoolYear) {
    // The name spans the start year and the start year plus one.
    EXPECT_EQ(backupFileName(Json{{"schoolYearStart", 2026}}), "taktwerk-backup-2026-2027.json");
    EXPECT_EQ(backupFileName(Json{{"schoolYearStart", 2031}}), "taktwerk-backup-2031-2032.json");
}

TEST(BackupFile, ImportFileSizeIsCappedAtFiftyMebibytes) {
    // 50 × 1024 × 1024 = 52428800. A file of exactly that size passes, and one byte more is
    // refused.
    EXPECT_EQ(MAX_BACKUP_IMPORT_BYTES, 52428800u);
    EXPECT_TRUE(checkBackupFileSize(52428800));
    Status tooLarge = checkBackupFileSize(52428801);
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.error(), "Die ausgewählte Backup-Datei ist ungewöhnlich groß und wird aus "
                                "Sicherheitsgründen nicht importiert. Maximalgröße: 50 MB.");
}

TEST(BackupImport, RefusesFilesThatAreNoJsonObject) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const std::string invalid = "Datei enthält kein gültiges JSON: ";
    std::string file = BackupMaker().backup().dump(2);
    // Cutting the dump in half ends the input mid-value. The expected line is one plus the
    // newlines kept. The column is size minus the index of the last newline, which is the position
    // just past the final character, counting from one.
    std::string truncated = file.substr(0, file.size() / 2);
    long truncatedLine = 1 + std::count(truncated.begin(), truncated.end(), '\n');
    for (const Case& c : {
             // In the "second line" case, wahr is no JSON literal. Its w is character 8 of line
             // two: two blanks, three for the quoted a, the colon and a blank come first.
             Case{"list", "[1, 2]", NO_BACKUP_MESSAGE},
             Case{"text", "\"Backup\"", NO_BACKUP_MESSAGE},
             Case{"number", "42", NO_BACKUP_MESSAGE},
             Case{"null", "null", NO_BACKUP_MESSAGE},
             Case{"empty", "", invalid + "Die Datei ist leer."},
             Case{"not JSON", "Hallo\nWelt", invalid + "Unerwartetes Zeichen in Zeile 1, Spalte 1."},
             Case{"second line", "{\n  \"a\": wahr}", invalid + "Unerwartetes Zeichen in Zeile 2, Spalte 8."},
             Case{"truncated", truncated,
                  invalid + "Der Text endet vorzeitig (Zeile " + std::to_string(truncatedLine) + ", Spalte " +
                      std::to_string(truncated.size() - truncated.rfind('\n')) + ")."},
             Case{"ten thousand levels", nested(10000), BACKUP_TOO_DEEP_MESSAGE},
             Case{"deep inside a member", "{\"auth\": " + nested(101) + "}", BACKUP_TOO_DEEP_MESSAGE},
         }) {
        auto parsed = parseImportFile(c.text);
        ASSERT_FALSE(parsed) << c.name;
        EXPECT_EQ(parsed.error(), c.message) << c.name;
    }
    EXPECT_TRUE(parseImportFile("{\"a\": " + nested(99) + "}")) << "a hundred levels are read";
}

TEST(BackupImport, ChecksEveryPartInOrderWithItsMessage) {
    BackupMaker maker;
    const std::string yearMessage =
        "Schuljahr unbekannt wird noch nicht unterstützt. Unterstützt sind 2026/2027.";
    const std::string duplicateMessage =
        "Das Backup enthält widersprüchliche interne Kennungen und kann nicht sicher importiert werden.";
    Json duplicates = sampleRecord();
    duplicates["profile"]["students"] = {{{"id", "s-1"}, {"name", "A"}}, {{"id", "s-1"}, {"name", "B"}}};
    duplicates["schedulePeriods"] = {{{"id", "p"}, {"children", {{{"id", "c"}, {"studentId", "s-1"}}}}}};
    Json withoutYear = sampleRecord();
    withoutYear.erase("schoolYearStart");
    withoutYear.erase("enabledSchoolYears");

    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        std::string password;
        std::string message;
    };
    const AesKey otherKey = randomKey();
    // Each case changes one part. Missing parts give the incomplete message, wrongly shaped parts
    // the malformed one. Then come the password, the data key, fingerprints, payload decryption,
    // decrypted content and the record's own rules.
    const std::vector<Case> cases{
        {"auth is no object", [](Json& b) { b["auth"] = "auth"; }, PASSWORD, BACKUP_INCOMPLETE_MESSAGE},
        {"no salt", [](Json& b) { b["auth"].erase("salt"); }, PASSWORD, BACKUP_INCOMPLETE_MESSAGE},
        {"empty salt", [](Json& b) { b["auth"]["salt"] = ""; }, PASSWORD, BACKUP_INCOMPLETE_MESSAGE},
        {"no verifier", [](Json& b) { b["auth"].erase("verifier"); }, PASSWORD, BACKUP_INCOMPLETE_MESSAGE},
        {"no payload", [](Json& b) { b.erase("payload"); }, PASSWORD, BACKUP_INCOMPLETE_MESSAGE},
        {"payload null", [](Json& b) { b["payload"] = nullptr; }, PASSWORD, BACKUP_INCOMPLETE_MESSAGE},
        {"payload iv a number", [](Json& b) { b["payload"]["iv"] = 7; }, PASSWORD, BACKUP_INCOMPLETE_MESSAGE},
        {"verifier a text", [](Json& b) { b["auth"]["verifier"] = "abc"; }, PASSWORD,
         BACKUP_MALFORMED_MESSAGE},
        {"version 2 without data key", [](Json& b) { b["auth"].erase("dataKey"); }, PASSWORD,
         BACKUP_MALFORMED_MESSAGE},
        {"recovery key a list", [](Json& b) { b["auth"]["recoveryKey"] = Json::array(); }, PASSWORD,
         BACKUP_MALFORMED_MESSAGE},
        {"recovery key without salt", [](Json& b) { b["auth"]["recoveryKey"].erase("salt"); }, PASSWORD,
         BACKUP_MALFORMED_MESSAGE},
        {"questions without envelope",
         [](Json& b) {
             // Salt only, with no dataKey envelope.
             b["auth"]["recoveryQuestions"] = {{"salt", "c2FsdA=="}};
         },
         PASSWORD, BACKUP_MALFORMED_MESSAGE},
        {"wrong password", [](Json&) {}, "Sicherung-2025", BACKUP_WRONG_PASSWORD_MESSAGE},
        {"empty password", [](Json&) {}, "", BACKUP_WRONG_PASSWORD_MESSAGE},
        {"password with a trailing blank", [](Json&) {}, std::string(PASSWORD) + " ",
         BACKUP_WRONG_PASSWORD_MESSAGE},
        {"data key under another key",
         [&](Json& b) { b["auth"]["dataKey"] = envelopeOf(bytesToBase64(maker.dataKey), otherKey); },
         PASSWORD, BACKUP_DATA_KEY_MESSAGE},
        {"fingerprint of the metadata differs",
         [](Json& b) { b["auth"]["dataKeyFingerprint"] = dataKeyFingerprint(SecretBytes(32)); }, PASSWORD,
         BACKUP_INCONSISTENT_MESSAGE},
        {"fingerprint of the recovery wrapper differs",
         [](Json& b) {
             // The fingerprint of another key, put in place of the wrapper's own.
             b["auth"]["recoveryKey"]["dataKeyFingerprint"] = dataKeyFingerprint(SecretBytes(32));
         },
         PASSWORD, BACKUP_INCONSISTENT_MESSAGE},
        {"payload under another key",
         [&](Json& b) { b["payload"] = envelopeOf(sampleRecord().dump(), otherKey); }, PASSWORD,
         BACKUP_PAYLOAD_MESSAGE},
        {"payload with a flipped byte",
         [](Json& b) {
             std::string data = b["payload"]["data"];
             // Swaps the character at index 10 between A and another letter. The text stays valid
             // Base64, but the decoded bytes change.
             data[10] = data[10] == 'A' ? 'B' : 'A';
             b["payload"]["data"] = data;
         },
         PASSWORD, BACKUP_PAYLOAD_MESSAGE},
        {"payload not Base64", [](Json& b) { b["payload"]["data"] = "!!!"; }, PASSWORD,
         BACKUP_PAYLOAD_MESSAGE},
        {"decrypted text a list", [&](Json& b) { b["payload"] = maker.backupOfText("[1]")["payload"]; },
         PASSWORD, BACKUP_NO_APP_DATA_MESSAGE},
        {"decrypted text no JSON", [&](Json& b) { b["payload"] = maker.backupOfText("{\"a\":")["payload"]; },
         PASSWORD, BACKUP_NO_APP_DATA_MESSAGE},
        {"decrypted text ten thousand levels deep",
         [&](Json& b) { b["payload"] = maker.backupOfText("{\"a\":" + nested(10000) + "}")["payload"]; },
         PASSWORD, BACKUP_NO_APP_DATA_MESSAGE},
        {"record without school year", [&](Json& b) { b["payload"] = maker.backup(withoutYear)["payload"]; },
         PASSWORD, yearMessage},
        {"referenced duplicate ids", [&](Json& b) { b["payload"] = maker.backup(duplicates)["payload"]; },
         PASSWORD, duplicateMessage},
    };
    // Each case starts from a fresh backup of the same maker and changes one thing.
    for (const Case& c : cases) {
        Json backup = maker.backup();
        c.change(backup);
        EXPECT_EQ(failureOf(verifyBackup(backup, c.password, HOOKS, CHEAP)), c.message) << c.name;
    }

    // The untouched backup passes and yields both entries as they stand in the file.
    Json backup = maker.backup();
    auto verified = verifyBackup(backup, PASSWORD, HOOKS, CHEAP);
    ASSERT_TRUE(verified) << verified.error();
    // metaText parses back to the auth object, and encryptedStateText is the compact dump of the
    // payload envelope.
    EXPECT_EQ(Json::parse(verified->metaText), backup["auth"]);
    EXPECT_EQ(verified->encryptedStateText, backup["payload"].dump());
}

TEST(BackupImport, AsksForThePasswordOnlyAfterTheShapeChecksAndStopsWhenCancelled) {
    BackupMaker maker;
    int asked = 0;
    std::string title;
    std::string message;
    // Counts calls and records the prompt. Returning nullopt stands for the user cancelling.
    auto cancel = [&](std::string_view t, std::string_view m) -> std::optional<std::string> {
        ++asked;
        title = t;
        message = m;
        return std::nullopt;
    };
    Json broken = maker.backup();
    broken["auth"].erase("salt");
    // A shape failure returns before the prompt, so asked stays zero.
    EXPECT_EQ(failureOf(validateEncryptedBackup(broken, cancel, HOOKS, CHEAP)), BACKUP_INCOMPLETE_MESSAGE);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(failureOf(validateEncryptedBackup(maker.backup(), cancel, HOOKS, CHEAP)),
              "Backup-Import abgebrochen");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(title, "Backup importieren");
    EXPECT_EQ(message,
              "Passwort des zu importierenden Backups eingeben. Hinweis: Mit dem Backup werden auch die "
              "zugehörigen Passwort- und Wiederherstellungseinstellungen wiederhergestellt. Nach dem "
              "Import gilt daher wieder das Passwort des importierten Backups.");
    // Returns the right password, so the whole validation passes.
    auto typed = [](std::string_view, std::string_view) -> std::optional<std::string> { return PASSWORD; };
    EXPECT_TRUE(validateEncryptedBackup(maker.backup(), typed, HOOKS, CHEAP));
}

// With the real derivation: a version-1 backup (no version, count or data key;
// the record under the password key, 250000 rounds) opens with its password.
TEST(BackupImport, AcceptsAVersionOneBackupWithTheRightPassword) {
    auto salt = bytesOf(randomBytes(16).value());
    // Derived with the real function at 250000 rounds.
    AesKey key = deriveKey(PASSWORD, salt, 250000).value();
    Json backup{
        {"type", ENCRYPTED_BACKUP_TYPE},
        {"auth",
         {{"salt", bytesToBase64(salt.data(), salt.size())}, {"verifier", envelopeOf(VERIFIER_TEXT, key)}}},
        {"payload", envelopeOf(sampleRecord().dump(), key)}};
    // No deriver argument, so the real derivation runs.
    auto verified = verifyBackup(backup, PASSWORD, HOOKS);
    ASSERT_TRUE(verified) << verified.error();
    EXPECT_EQ(Json::parse(verified->metaText), backup["auth"]);
}

// Export from one installation, import into another: both entries arrive as they
// were, in one write; a write whose expectations no longer hold changes nothing.
TEST(BackupImport, WritesBothEntriesInOneGuardedTransaction) {
    taktwerk::testing::TemporaryFolder sourceFolder;
    taktwerk::testing::TemporaryFolder targetFolder;
    auto source = std::move(LocalStore::open(sourceFolder.path())).value();
    auto target = std::move(LocalStore::open(targetFolder.path())).value();
    auto data = setupPassword(*source, PASSWORD, PASSWORD, HOOKS);
    ASSERT_TRUE(data);
    ASSERT_TRUE(writeEncryptedState(*source, SaveSnapshot{serializeState(sampleRecord()), data->cryptoKey}));
    // The target has its own password and data, so the import has something to replace.
    ASSERT_TRUE(setupPassword(*target, "anderes-Passwort", "anderes-Passwort", HOOKS));

    auto file = exportBackup(*source, "2026-10-05T08:15:00.000Z");
    ASSERT_TRUE(file);
    auto parsed = parseImportFile(file.value());
    ASSERT_TRUE(parsed && isEncryptedBackup(parsed.value()));
    auto verified = verifyBackup(parsed.value(), PASSWORD, HOOKS);
    ASSERT_TRUE(verified) << verified.error();

    auto targetMeta = target->get(AUTH_META_KEY).value();
    auto targetState = target->get(ENCRYPTED_STATE_KEY).value();
    // The metadata expectation {} is not what the target holds. So the guarded write refuses, and
    // neither entry changes, even though the state expectation is right.
    Status refused = writeBackupImport(
        *target, verified.value(), {{AUTH_META_KEY, std::string("{}")}, {ENCRYPTED_STATE_KEY, targetState}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), STORE_CHANGED_MESSAGE);
    EXPECT_EQ(target->get(AUTH_META_KEY).value(), targetMeta) << "nothing written";
    EXPECT_EQ(target->get(ENCRYPTED_STATE_KEY).value(), targetState) << "nothing written";

    // With both expectations matching, metadata and record are replaced together.
    ASSERT_TRUE(writeBackupImport(*target, verified.value(),
                                  {{AUTH_META_KEY, targetMeta}, {ENCRYPTED_STATE_KEY, targetState}}));
    EXPECT_EQ(Json::parse(*target->get(AUTH_META_KEY).value()),
              Json::parse(*source->get(AUTH_META_KEY).value()));
    // The record text arrives byte for byte, while the metadata is compared as parsed JSON.
    EXPECT_EQ(target->get(ENCRYPTED_STATE_KEY).value(), source->get(ENCRYPTED_STATE_KEY).value());
    auto unlocked = unlockWithPassword(*target, PASSWORD, HOOKS);
    ASSERT_TRUE(unlocked) << unlocked.error();
    EXPECT_EQ(unlocked->state["profile"]["firstName"], "Erika");
    EXPECT_EQ(unlocked->state["schoolYearStart"], 2027);
    // The imported metadata carries the source's password, so the target's own password is refused
    // now.
    EXPECT_FALSE(unlockWithPassword(*target, "anderes-Passwort", HOOKS)) << "the backup's password holds now";
}
