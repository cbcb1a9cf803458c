// The backup through the page's actions: the export's download, the import's
// password dialog, its check on the session's worker with the real derivation,
// the write of both entries, the lock 500 ms later, and the plain record.
#include "appFixture.h"
#include "pageSessionFixture.h"
#include "security/authFlows.h"
#include "security/authMeta.h"
#include "security/backupExport.h"
#include "security/stateHooks.h"
#include "security/statePersistence.h"
#include "security/storeKeys.h"

#include <functional>

using namespace taktwerk;
using namespace std::chrono_literals;
using taktwerk::testing::PageSessionFixture;
using taktwerk::testing::StoreFolder;
using taktwerk::testing::testStart;

namespace {

// OTHER_PASSWORD protects the backup made by otherBackup; PASSWORD protects this test's own store.
constexpr const char* PASSWORD = "korrekt-pferd";
constexpr const char* OTHER_PASSWORD = "anderes-pferd";

struct BackupFixture : PageSessionFixture {
    // Sends the file's name, byte size and whole text in one import action.
    Json importFile(const std::string& text, const std::string& name = "sicherung.json") {
        return post(
            {{"action", "importJson"}, {"file", {{"name", name}, {"size", text.size()}, {"text", text}}}});
    }
    // Makes a predicate for awaitBackground that matches an answer carrying exactly this status.
    static std::function<bool(const Json&)> status(std::string text) {
        return [text](const Json& answer) { return answer.contains("status") && answer["status"] == text; };
    }
    // The overlay counts as shown when its hidden attribute is null.
    static bool showsOverlay(const Json& answer) {
        return answer.contains("attributes") && answer["attributes"].contains("authOverlay") &&
               answer["attributes"]["authOverlay"]["hidden"].is_null();
    }
    // With setUp the confirmation field is sent as for a first password; without it the same
    // request serves as an unlock of an existing password.
    void enter(const char* password = PASSWORD, bool setUp = true) {
        post({{"action", "init"}});
        Json fields = {{"password", password}};
        if (setUp) {
            fields["passwordConfirm"] = password;
        }
        post({{"action", "authSubmit"}, {"fields", fields}});
        // The flows store the record before the views open.
        awaitBackground(entersApplication);
    }
    // Reads the raw stored entry, so the tests can compare the bytes exactly.
    std::optional<std::string> stored(const char* key) { return folder.store().get(key).value(); }
    template <typename Work> auto onController(Work&& work) { return application->withController(work); }

    // The backup file of another installation (password OTHER_PASSWORD): school
    // year 2028 current, 2026 archived.
    static std::string otherBackup() {
        // A separate temporary folder stands for the other installation, with its own password and
        // record.
        StoreFolder other;
        auto data =
            setupPassword(other.store(), OTHER_PASSWORD, OTHER_PASSWORD, applicationStateHooks("2028-09-01"));
        EXPECT_TRUE(data);
        Json record = {{"schoolYearStart", 2028},
                       {"enabledSchoolYears", {2026, 2028}},
                       {"profile", {{"firstName", "Zweite"}}},
                       {"schoolYearData",
                        {{"2026", {{"profile", {{"firstName", "Archiv"}}}, {"entries", Json::object()}}}}}};
        EXPECT_TRUE(
            writeEncryptedState(other.store(), SaveSnapshot{serializeState(record), data->cryptoKey}));
        // The export time is fixed so that the file's content does not depend on the clock.
        return exportBackup(other.store(), "2028-10-01T08:00:00.000Z").value();
    }
};

// An empty id matches an effect of that type with any id.
bool hasEffect(const Json& answer, const std::string& type, const std::string& id = "") {
    for (const Json& effect : answer.value("effects", Json::array())) {
        if (effect["type"] == type && (id.empty() || effect.value("id", "") == id)) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(BackupFixture, ExportWritesThePendingChangeAndOffersBothStoredEntries) {
    enter();
    // The change is only requested, not written, so the export itself must write it first.
    onController([](Controller& controller) {
        controller.state()["profile"]["firstName"] = "Exportiert";
        controller.requestSave();
    });
    Json answer = post({{"action", "exportJson"}});
    ASSERT_TRUE(hasEffect(answer, "download"));
    const Json& download = answer["effects"].back();
    // The name carries the current school year, 2026 to 2027, from the test clock's start.
    EXPECT_EQ(download["fileName"], "taktwerk-backup-2026-2027.json");
    EXPECT_EQ(download["mimeType"], "application/json");
    Json file = Json::parse(download["content"].get<std::string>());
    EXPECT_EQ(file["type"], "taktwerk-encrypted-backup-v1");
    EXPECT_EQ(file["auth"], Json::parse(*stored(AUTH_META_KEY)));
    EXPECT_EQ(file["payload"], Json::parse(*stored(ENCRYPTED_STATE_KEY)));
    // Unlocking straight from the store, outside the controller, shows what was written to disk.
    auto opened = unlockWithPassword(folder.store(), PASSWORD, applicationStateHooks("2026-09-01"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->state["profile"]["firstName"], "Exportiert") << "the pending save was written first";
}

TEST_F(BackupFixture, ABackupReplacesBothEntriesAndTheApplicationLocksWithoutSavingTheOldRecord) {
    std::string backup = otherBackup();
    enter();
    // The import first asks for the backup's own password and does not yet touch the store.
    Json dialog = importFile(backup);
    EXPECT_TRUE(dialog["attributes"]["passwordDialog"]["hidden"].is_null()) << "the dialog shows";
    EXPECT_EQ(dialog["attributes"]["appFrame"]["inert"], "") << "nothing behind it can be reached";
    EXPECT_EQ(dialog["regions"]["passwordDialogTitle"], "Backup importieren");
    EXPECT_EQ(
        dialog["regions"]["passwordDialogText"].get<std::string>().rfind("Passwort des zu importierenden", 0),
        0u);
    EXPECT_TRUE(hasEffect(dialog, "focus", "passwordDialogInput"));

    Json closed = post({{"action", "passwordDialogSubmit"}, {"fields", {{"password", OTHER_PASSWORD}}}});
    EXPECT_EQ(closed["attributes"]["passwordDialog"]["hidden"], "");
    EXPECT_TRUE(closed["attributes"]["appFrame"]["inert"].is_null());
    // The check and the write run in the background; the status appears once both stored entries
    // are replaced.
    awaitBackground(status("Backup geprüft und importiert, App wird gesperrt"));
    Json file = Json::parse(backup);
    EXPECT_EQ(Json::parse(*stored(AUTH_META_KEY)), file["auth"]);
    EXPECT_EQ(Json::parse(*stored(ENCRYPTED_STATE_KEY)), file["payload"]);

    // Until the lock, changes of the old record are not written any more.
    onController([](Controller& controller) {
        controller.state()["profile"]["firstName"] = "Alt";
        controller.requestSave();
    });
    // 499 ms and then 1 ms more show that the lock comes exactly 500 ms after the import.
    clock.advance(499ms);
    application->tick();
    EXPECT_FALSE(onController([](Controller& controller) { return controller.isLocked(); }));
    clock.advance(1ms);
    application->tick();
    Json locked = awaitBackground(showsOverlay);
    EXPECT_TRUE(hasEffect(locked, "reload"));
    // The change to "Alt" made after the import did not overwrite the imported record.
    EXPECT_EQ(Json::parse(*stored(ENCRYPTED_STATE_KEY)), file["payload"]) << "no save of the old record";

    // The backup's password opens it, with every school year; the old one no longer does.
    EXPECT_FALSE(unlockWithPassword(folder.store(), PASSWORD, applicationStateHooks("2026-09-01")));
    // The store now holds the backup's password, so this is an unlock without confirmation.
    enter(OTHER_PASSWORD, false);
    Json state = onController([](Controller& controller) { return controller.state(); });
    EXPECT_EQ(state["profile"]["firstName"], "Zweite");
    EXPECT_EQ(state["schoolYearStart"], 2028);
    EXPECT_EQ(state["schoolYearData"]["2026"]["profile"]["firstName"], "Archiv");
}

TEST_F(BackupFixture, RefusedOrCancelledImportsChangeNothing) {
    std::string backup = otherBackup();
    // Changes one character in the middle of the encrypted data. The right password then passes
    // the password check, but decryption fails.
    Json tampered = Json::parse(backup);
    std::string data = tampered["payload"]["data"];
    // Always picks a different character, so the data really changes.
    data[data.size() / 2] = data[data.size() / 2] == 'A' ? 'B' : 'A';
    tampered["payload"]["data"] = data;
    enter();
    auto meta = stored(AUTH_META_KEY);
    auto record = stored(ENCRYPTED_STATE_KEY);

    struct Case {
        std::string file;
        std::string password;
        std::string message;
    };
    // Wrong and empty passwords are refused as a wrong backup password; the altered data is
    // refused as undecryptable. The stored entries must stay as they were.
    for (const Case& c :
         {Case{backup, PASSWORD, "Backup-Passwort ist falsch"},
          Case{backup, "", "Backup-Passwort ist falsch"},
          Case{tampered.dump(2), OTHER_PASSWORD, "Backup-Daten konnten nicht entschlüsselt werden"}}) {
        importFile(c.file);
        post({{"action", "passwordDialogSubmit"}, {"fields", {{"password", c.password}}}});
        awaitBackground(status(c.message));
        EXPECT_EQ(stored(AUTH_META_KEY), meta) << c.message;
        EXPECT_EQ(stored(ENCRYPTED_STATE_KEY), record) << c.message;
    }

    importFile(backup);
    // After cancelling, the focus goes back to the import control.
    Json cancelled = post({{"action", "passwordDialogCancel"}});
    EXPECT_EQ(cancelled["status"], "Backup-Import abgebrochen");
    EXPECT_EQ(cancelled["attributes"]["passwordDialog"]["hidden"], "");
    EXPECT_TRUE(hasEffect(cancelled, "focus", "importJson"));
    // A password sent for the cancelled dialog imports nothing.
    post({{"action", "passwordDialogSubmit"}, {"fields", {{"password", OTHER_PASSWORD}}}});

    // Each of these is refused before the password dialog opens: text cut short, a list, 10000
    // levels of nesting, a backup without its payload, and a plain record without a school year.
    // The message is checked as a prefix.
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {backup.substr(0, backup.size() - 40),
              "Datei enthält kein gültiges JSON: Der Text endet vorzeitig"},
             {"[]", "Datei enthält kein gültiges Backup"},
             {std::string(10000, '[') + std::string(10000, ']'),
              "Datei enthält kein gültiges Backup: Die Daten"},
             {R"({"type":"taktwerk-encrypted-backup-v1","auth":{}})",
              "Backup ist unvollständig oder beschädigt"},
             {R"({"profile":{"firstName":"<b>x</b>"}})",
              "Schuljahr unbekannt wird noch nicht unterstützt."}}) {
        Json answer = importFile(text);
        EXPECT_EQ(answer["status"].get<std::string>().rfind(message, 0), 0u) << answer["status"];
        EXPECT_FALSE(answer.contains("attributes") && answer["attributes"].contains("passwordDialog"));
    }
    EXPECT_EQ(stored(AUTH_META_KEY), meta);
    EXPECT_EQ(stored(ENCRYPTED_STATE_KEY), record);
    // A refused import never locks the application.
    EXPECT_FALSE(onController([](Controller& controller) { return controller.isLocked(); }));
}

TEST_F(BackupFixture, APlainRecordReplacesTheDataAndKeepsThePassword) {
    enter();
    auto meta = stored(AUTH_META_KEY);
    // A plain record is a state without encryption, so no password dialog appears and the stored
    // password stays.
    Json answer = importFile(R"({"schoolYearStart": 2031, "profile": {"firstName": "Klartext"}})");
    EXPECT_EQ(answer["status"], "Backup importiert");
    EXPECT_TRUE(answer["regions"].contains("schoolYear")) << "the selectors are rebuilt";
    Json state = onController([](Controller& controller) { return controller.state(); });
    EXPECT_EQ(state["schoolYearStart"], 2031);
    // The imported school year 2031 is added to the enabled years.
    EXPECT_NE(std::find(state["enabledSchoolYears"].begin(), state["enabledSchoolYears"].end(), 2031),
              state["enabledSchoolYears"].end());
    EXPECT_EQ(stored(AUTH_META_KEY), meta);
    auto opened = unlockWithPassword(folder.store(), PASSWORD, applicationStateHooks("2026-09-01"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->state["profile"]["firstName"], "Klartext") << "written at once";
}

TEST_F(BackupFixture, AFileOfFiftyMebibytesIsReadAndOneByteMoreIsRefused) {
    enter();
    std::string record = R"({"schoolYearStart": 2027, "profile": {"firstName": "Gross"}})";
    // 52428800 is 50 × 1024 × 1024. The record is padded with spaces to exactly that many bytes,
    // which still parses as the same record.
    std::string largest = record + std::string(52428800 - record.size(), ' ');
    Json request = {{"action", "importJson"}, {"file", {{"name", "gross.json"}, {"size", largest.size()}}}};
    // fileAction takes the file's text apart from the request JSON.
    Json read = Json::parse(application->fileAction(request.dump(), largest).json);
    EXPECT_EQ(read["status"], "Backup importiert");

    // One byte more: the page sends only name and size, and the core refuses it too.
    request["file"]["size"] = 52428801;
    // This request carries no text; the size given alone is enough for the refusal.
    Json refused = post(request);
    EXPECT_EQ(refused["status"], "Die ausgewählte Backup-Datei ist ungewöhnlich groß und wird aus "
                                 "Sicherheitsgründen nicht importiert. Maximalgröße: 50 MB.");
}
