// The security section through the page's actions, with the real key derivation on
// the session's worker and a real store: the cards, the three editors and their
// messages, the recovery phrase that only the page's own request receives, and
// deleting all user data behind its two questions.
#include "app/session.h"
#include "app/settings/userDataReset.h"
#include "appFixture.h"
#include "pageSessionFixture.h"
#include "security/authFlows.h"
#include "security/authMeta.h"
#include "security/stateHooks.h"
#include "security/storeKeys.h"
#include "state/normalizeState.h"

#include <functional>
#include <regex>

using namespace taktwerk;
using namespace std::chrono_literals;
using taktwerk::testing::PageSessionFixture;
using taktwerk::testing::StoreFolder;
using taktwerk::testing::testStart;

namespace {

// NEW_PASSWORD is the target of the password change and also the password set by the recovery
// check.
constexpr const char* PASSWORD = "korrekt-pferd";
constexpr const char* NEW_PASSWORD = "batterie-klammer";

// Each test starts with a password really set up through authSubmit, waits in the background until
// the application is entered, and then opens the settings view. direct keeps the answers to the
// test's own requests, and the fixture's received list keeps the background answers.
// anyAnswerHolds searches both lists.
struct SecuritySection : PageSessionFixture {
    std::vector<Json> direct; // every answer to a request of the test

    SecuritySection() {
        folder.confirmAllNotices();
        post({{"action", "init"}});
        post({{"action", "authSubmit"}, {"fields", {{"password", PASSWORD}, {"passwordConfirm", PASSWORD}}}});
        awaitBackground(entersApplication);
        post({{"action", "switchView"}, {"args", {{"view", "settings"}}}});
    }

    // This post hides the base class's post so that every answer to a request is also recorded in
    // direct.
    Json post(const Json& request) {
        Json answer = PageSessionFixture::post(request);
        direct.push_back(answer);
        return answer;
    }
    Json act(const char* action, Json args = Json::object()) {
        return post({{"action", action}, {"args", std::move(args)}});
    }
    Json submit(const char* action, Json fields) {
        return post({{"action", action}, {"fields", std::move(fields)}});
    }

    // The answer that ends key work: the section is no longer busy.
    static bool endsKeyWork(const Json& answer) {
        // The section is busy while key derivation runs on the worker. The background answer that
        // sets is-busy to false is the one that carries the outcome.
        return answer.contains("classes") && answer["classes"].contains("securitySettings") &&
               answer["classes"]["securitySettings"]["is-busy"] == false;
    }
    // A missing region comes back as an empty string, so a status check fails on its text instead
    // of throwing on a missing key.
    static std::string region(const Json& answer, const char* id) {
        return answer.contains("regions") && answer["regions"].contains(id)
                   ? answer["regions"][id].get<std::string>()
                   : std::string();
    }
    static bool contains(const std::string& text, std::string_view part) {
        return text.find(part) != std::string::npos;
    }
    // Returns the first effect of the given type. An answer without an effects list, or without
    // that type, gives nullopt.
    static std::optional<Json> effect(const Json& answer, const char* type) {
        for (const Json& item : answer.value("effects", Json::array())) {
            if (item["type"] == type) {
                return item;
            }
        }
        return std::nullopt;
    }
    // Whether any answer so far, to a request or in the background, holds the text.
    bool anyAnswerHolds(std::string_view text) {
        // Both lists are searched as dumped JSON text, so a typed secret is found wherever it
        // appears: in a region, an effect or a status.
        for (const auto* answers : {&direct, &received}) {
            for (const Json& answer : *answers) {
                if (contains(answer.dump(), text)) {
                    return true;
                }
            }
        }
        return false;
    }
    bool opens(const char* password) {
        // Tries a real unlock against the store with application hooks for 2026-09-01. This shows
        // which password the stored key material accepts, apart from the running session.
        return unlockWithPassword(folder.store(), password, applicationStateHooks("2026-09-01")).ok();
    }
    Json storedRecord() {
        // Reads what the store holds, decrypted with the original password, rather than the
        // controller's state. On failure it reports the error and returns a null Json.
        auto opened = unlockWithPassword(folder.store(), PASSWORD, applicationStateHooks("2026-09-01"));
        EXPECT_TRUE(opened) << (opened ? "" : opened.error());
        return opened ? std::move(opened).value().state : Json();
    }
    // Switching to the settings view again returns the security section freshly rendered.
    std::string section() { return region(act("switchView", {{"view", "settings"}}), "securitySettings"); }
};

} // namespace

TEST_F(SecuritySection, CardsShowWhatIsSetUpAndTheEditorAreaStartsEmpty) {
    std::string html = section();
    for (const char* text :
         {">Passwort</h4>", ">aktiv<", ">Passwort ändern</button>", ">Wiederherstellungsschlüssel</h4>",
          ">erzeugen</button>", ">Sicherheitsfragen</h4>", ">einrichten</button>", ">Nutzerdaten</h4>",
          ">Stammdaten, Kinder, Verträge, Stundenplan, Monatsdaten und Einträge löschen<",
          "class=\"security-card is-danger\"",
          "class=\"danger\" data-action=\"resetUserData\">"
          "Alle Nutzerdaten löschen</button>",
          "<div id=\"securityEditor\" class=\"security-editor\"></div>"}) {
        EXPECT_TRUE(contains(html, text)) << text;
    }
    // A fresh setup has neither recovery questions nor a recovery key, so the questions card shows
    // no deactivate button and the key card shows "erzeugen", not "neu erzeugen".
    EXPECT_TRUE(contains(html, "is-open\">nicht eingerichtet</span>"));
    EXPECT_FALSE(contains(html, "deaktivieren"));
    EXPECT_FALSE(contains(html, "neu erzeugen"));
}

TEST_F(SecuritySection, PasswordChangeReportsEachOutcomeAndNeverEchoesWhatWasTyped) {
    std::string editor = region(act("renderChangePasswordEditor"), "securitySettings");
    for (const char* text :
         {">Passwort ändern</h4>", "Aktuelles Passwort<input type=\"password\" id=\"currentPassword\"",
          "Neues Passwort<input type=\"password\" id=\"newPassword\"",
          "Neues Passwort wiederholen<input type=\"password\" id=\"newPasswordConfirm\"",
          "id=\"saveNewPassword\" class=\"primary\">Passwort speichern</button>", "id=\"securityStatus\""}) {
        EXPECT_TRUE(contains(editor, text)) << text;
    }
    // No value attribute at all means every password field starts empty, even after earlier input.
    EXPECT_FALSE(contains(editor, "value="));

    // The new password is judged at once, before the current one is derived.
    Json shortOne = submit(
        "changePassword",
        {{"currentPassword", "falsch-falsch"}, {"newPassword", "kurz1"}, {"newPasswordConfirm", "kurz1"}});
    EXPECT_EQ(region(shortOne, "securityStatus"), "Das Passwort braucht mindestens 8 Zeichen");
    // The confirmation differs from the new password only in the case of its last letter, so the
    // comparison must be case-sensitive.
    Json differs = submit("changePassword", {{"currentPassword", "falsch-falsch"},
                                             {"newPassword", NEW_PASSWORD},
                                             {"newPasswordConfirm", "batterie-klammeR"}});
    EXPECT_EQ(region(differs, "securityStatus"), "Die Passwörter stimmen nicht überein");

    // This attempt passes both rules for the new password, so derivation starts on the worker and
    // the first answer only marks the section busy. The wrong current password is found later.
    Json running = submit("changePassword", {{"currentPassword", "falsches-pferd"},
                                             {"newPassword", NEW_PASSWORD},
                                             {"newPasswordConfirm", NEW_PASSWORD}});
    EXPECT_EQ(running["attributes"]["securitySettings"]["aria-busy"], "true");
    Json ignored = submit(
        "changePassword",
        {{"currentPassword", PASSWORD}, {"newPassword", NEW_PASSWORD}, {"newPasswordConfirm", NEW_PASSWORD}});
    // While one derivation runs, a second submit is dropped, even one with the correct password;
    // its answer changes no attributes.
    EXPECT_FALSE(ignored.contains("attributes")) << "a second submit while one runs is ignored";
    Json wrong = awaitBackground(endsKeyWork);
    EXPECT_EQ(region(wrong, "securityStatus"), "Aktuelles Passwort ist falsch");
    EXPECT_EQ(wrong["classes"]["securityStatus"]["is-error"], true);
    // After the wrong current password, the stored key still opens with the old password.
    EXPECT_TRUE(opens(PASSWORD));

    submit(
        "changePassword",
        {{"currentPassword", PASSWORD}, {"newPassword", NEW_PASSWORD}, {"newPasswordConfirm", NEW_PASSWORD}});
    Json changed = awaitBackground(endsKeyWork);
    EXPECT_EQ(region(changed, "securityStatus"), "Passwort geändert");
    EXPECT_EQ(changed["classes"]["securityStatus"]["is-ok"], true);
    EXPECT_FALSE(changed["regions"].contains("securitySettings")) << "the editor stays open";
    int emptied = 0;
    // Counts forced setValue effects that carry an empty value. One each for the current, new and
    // repeated fields makes three.
    for (const Json& item : changed["effects"]) {
        if (item["type"] == "setValue" && item["value"] == "" && item["force"] == true) {
            ++emptied;
        }
    }
    EXPECT_EQ(emptied, 3) << "the three fields are emptied";

    EXPECT_FALSE(opens(PASSWORD));
    EXPECT_TRUE(opens(NEW_PASSWORD));
    // No typed string, right or wrong, appears in any answer, whether it came from a request or
    // from the background.
    for (const char* typed : {PASSWORD, NEW_PASSWORD, "falsches-pferd", "kurz1", "batterie-klammeR"}) {
        EXPECT_FALSE(anyAnswerHolds(typed)) << typed;
    }
}

TEST_F(SecuritySection, RecoveryPhraseReachesOnlyThePagesOwnRequestAndIsGoneOnceSaved) {
    Json running = act("createRecoveryKey");
    EXPECT_EQ(running["attributes"]["securitySettings"]["aria-busy"], "true");
    Json created = awaitBackground(endsKeyWork);
    // The background answer does not carry the phrase. It carries a request effect, and the phrase
    // is rendered only when the page itself posts that request.
    auto request = effect(created, "request");
    ASSERT_TRUE(request.has_value()) << created.dump();
    EXPECT_EQ((*request)["request"], Json({{"action", "showRecoveryKey"}}));

    // The user went to another page meanwhile: the page with the phrase comes back.
    act("switchView", {{"view", "month"}});
    // Posting the request, as the page would after moving to the month view, brings the settings
    // view back; a null hidden attribute shows it is visible.
    Json shown = post((*request)["request"]);
    EXPECT_EQ(shown["attributes"]["settingsView"]["hidden"], nullptr);
    std::string panel = region(shown, "securitySettings");
    std::smatch found;
    // The pattern captures the phrase as exactly 39 characters of lowercase hex digits and hyphens
    // inside the recoveryPhrase element.
    ASSERT_TRUE(std::regex_search(panel, found, std::regex("id=\"recoveryPhrase\"[^>]*>([0-9a-f-]{39})<")));
    const std::string phrase = found[1];
    for (const char* text : {">Wiederherstellungsschlüssel</h4>",
                             "Diesen Schlüssel jetzt notieren oder ausdrucken. Wenn Passwort und "
                             "Wiederherstellung verloren gehen, "
                             "sind die verschlüsselten Daten endgültig verloren.",
                             "class=\"recovery-phrase\"", ">Ich habe den Schlüssel gesichert</button>"}) {
        EXPECT_TRUE(contains(panel, text)) << text;
    }
    // Background answers, which the poll collects, never contain the phrase; only the direct
    // answer to showRecoveryKey does.
    for (const Json& answer : received) {
        EXPECT_FALSE(contains(answer.dump(), phrase)) << "the poll keeps background answers";
    }

    auto file = effect(act("downloadRecoveryKey"), "download");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ((*file)["fileName"], "Taktwerk-Wiederherstellungsschluessel.txt");
    EXPECT_EQ((*file)["mimeType"], "text/plain;charset=utf-8");
    const std::string content = (*file)["content"];
    EXPECT_TRUE(contains(content, phrase));
    // The downloaded text holds the phrase and the creation date, taken from the session's date of
    // 1 September 2026.
    EXPECT_TRUE(contains(content, "Erzeugt am 1.9.2026."));

    std::string rebuilt = region(act("recoveryKeyDone"), "securitySettings");
    EXPECT_TRUE(contains(rebuilt, ">neu erzeugen</button>"));
    EXPECT_TRUE(contains(rebuilt, "is-ok\">eingerichtet</span>"));
    EXPECT_FALSE(contains(rebuilt, phrase));
    // Once the user confirms the phrase is saved, the panel is rebuilt without it. Neither showing
    // nor downloading can bring the phrase back after that.
    EXPECT_FALSE(act("showRecoveryKey").contains("regions")) << "the phrase is gone with its panel";
    EXPECT_FALSE(effect(act("downloadRecoveryKey"), "download").has_value());

    // The phrase read from the panel must really unlock the store, here by setting NEW_PASSWORD
    // through recovery.
    auto recovered = recoverWithKey(folder.store(), phrase, NEW_PASSWORD, NEW_PASSWORD,
                                    applicationStateHooks("2026-09-01"));
    EXPECT_TRUE(recovered) << (recovered ? "" : recovered.error());
}

TEST_F(SecuritySection, QuestionsAreCheckedSavedAndSwitchedOffAfterAsking) {
    std::string editor = region(act("renderRecoveryQuestionsEditor"), "securitySettings");
    for (const char* text : {">Sicherheitsfragen einrichten</h4>",
                             "Nutze Fragen und Antworten, die andere Personen nicht erraten können. Alle "
                             "drei Antworten werden zur "
                             "Wiederherstellung benötigt und brauchen mindestens 6 Zeichen.",
                             "Frage 1<input", "Antwort 1<input", "Frage 3<input", "Antwort 3<input",
                             "placeholder=\"eigene Frage\"", ">Sicherheitsfragen speichern</button>"}) {
        EXPECT_TRUE(contains(editor, text)) << text;
    }
    // With a blank on each side, " abcde " has seven characters. The test still expects it to be
    // refused, so the blanks do not count toward the six-character minimum.
    Json fields{{"question1", "Erstes Haustier?"}, {"question2", "Geburtsort?"}, {"question3", "ab"},
                {"answer1", "Bello der Hund"},     {"answer2", "Hannover"},      {"answer3", " abcde "}};
    // The third question "ab" is refused first; the answers are judged only once all three
    // questions are accepted.
    EXPECT_EQ(region(submit("saveRecoveryQuestions", fields), "securityStatus"),
              "Bitte drei eigene Fragen eintragen");
    fields["question3"] = "Lieblingsfach?";
    EXPECT_EQ(region(submit("saveRecoveryQuestions", fields), "securityStatus"),
              "Bitte drei Antworten mit mindestens 6 Zeichen eintragen");
    fields["answer3"] = "Mathematik";
    submit("saveRecoveryQuestions", fields);
    std::string saved = region(awaitBackground(endsKeyWork), "securitySettings");
    EXPECT_TRUE(contains(saved, "<p id=\"securityStatus\" class=\"security-status is-ok\" role=\"status\">"
                                "Sicherheitsfragen gespeichert</p>"));
    EXPECT_TRUE(contains(saved, ">ändern</button>"));
    EXPECT_TRUE(contains(saved, ">deaktivieren</button>"));
    EXPECT_FALSE(anyAnswerHolds("Hannover"));

    // Disabling the questions asks first. The stored wrapper for the recovery questions stays in
    // the auth metadata until the confirmed follow-up request arrives.
    auto question = effect(act("disableRecoveryQuestions"), "confirm");
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(
        (*question)["text"],
        "Sicherheitsfragen deaktivieren? Danach ist dieser Wiederherstellungsweg nicht mehr verfügbar.");
    EXPECT_TRUE(recoveryWrapper(*readAuthMeta(folder.store()).value(), "recoveryQuestions").has_value())
        << "nothing changes before the answer";
    // The confirm effect's "then" request, posted with confirmed set to true, stands for the user
    // answering yes.
    Json request = (*question)["then"];
    request["confirmed"] = true;
    std::string disabled = region(post(request), "securitySettings");
    EXPECT_TRUE(contains(disabled, ">einrichten</button>"));
    EXPECT_FALSE(contains(disabled, "deaktivieren"));
    EXPECT_FALSE(recoveryWrapper(*readAuthMeta(folder.store()).value(), "recoveryQuestions").has_value());
}

TEST(UserDataReset, ConfirmationWordInAnyCaseWithBlanksButNotWithAnUmlaut) {
    // Letter case and surrounding whitespace are ignored, including a tab, a newline and a
    // no-break space. An umlaut spelling, extra or inner characters, an empty string and a doubled
    // word are all refused.
    for (const char* typed : {"loeschen", "LOESCHEN", " LoEsChEn ", "\tloeschen\n", "\u00a0LOESCHEN"}) {
        EXPECT_TRUE(isResetConfirmation(typed)) << typed;
    }
    for (const char* typed : {"LÖSCHEN", "löschen", "loeschen!", "lo eschen", "", "LOESCHEN LOESCHEN"}) {
        EXPECT_FALSE(isResetConfirmation(typed)) << typed;
    }
}

TEST_F(SecuritySection, DeletingAllDataAsksTwiceAndKeepsYearsImportsAndPassword) {
    // A year 2031/2032 needs an imported calendar; its import must survive.
    Json blocks = Json::array();
    for (const auto& [start, end] :
         std::vector<std::pair<const char*, const char*>>{{"2031-07-10", "2031-08-20"},
                                                          {"2031-10-13", "2031-10-24"},
                                                          {"2031-12-22", "2032-01-05"},
                                                          {"2032-02-02", "2032-02-03"},
                                                          {"2032-03-22", "2032-04-02"},
                                                          {"2032-07-08", "2032-08-18"}}) {
        blocks.push_back(Json{{"start", start}, {"end", end}});
    }
    Json import{{"fileName", "ferien.ics"},
                {"importedAt", "2031-01-01T00:00:00.000Z"},
                {"complete", true},
                {"blocks", blocks},
                {"dates", Json::array()}};
    // The state is edited inside withController. normalizeState runs before requestSave and the
    // flush, so the store holds this record before the reset begins.
    application->withController([&](Controller& controller) {
        Json& state = controller.state();
        state["profile"]["firstName"] = "Erika";
        state["enabledSchoolYears"] = Json::array({2026, 2031});
        state["vacationCalendarImports"] = Json{{"2031", import}};
        state["entries"] = Json{{"september", Json::array({Json{{"id", "e1"},
                                                                {"date", "2026-09-01"},
                                                                {"assignment", "Schulassistenz"},
                                                                {"from", "08:00"},
                                                                {"to", "12:00"}}})}};
        normalizeState(state, "2026-09-01");
        // The active month is set to March so that "august" selected after the reset shows the
        // view state was rebuilt rather than kept.
        controller.viewState().activeMonth = "maerz";
        controller.requestSave();
        controller.session()->flush();
    });
    ASSERT_TRUE(storedRecord()["vacationCalendarImports"].contains("2031"));

    auto question = effect(act("resetUserData"), "confirm");
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(
        (*question)["text"],
        "Alle eingegebenen Nutzerdaten wirklich löschen?\n\nGelöscht werden Stammdaten, Kinder, "
        "Vertragsstunden, Stundenpläne, Monatsdaten, Einträge und Startsaldo.\nPasswort, Wiederherstellung "
        "und Schulkalender bleiben erhalten.\n\nDiese Aktion kann nur durch ein vorher exportiertes Backup "
        "rückgängig gemacht werden.");
    Json second = (*question)["then"];
    second["confirmed"] = true;
    // The first confirm leads to a second question: a prompt for the confirmation word. This is
    // the second of the two questions before anything is deleted.
    auto prompt = effect(post(second), "prompt");
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ((*prompt)["text"], "Zur Bestätigung bitte LOESCHEN eingeben.");

    // A wrong word and a cancelled prompt change nothing.
    Json typed = (*prompt)["then"];
    typed["confirmed"] = true;
    // "LÖSCHEN" with an umlaut fails isResetConfirmation, so this attempt is cancelled just like
    // the dismissed prompt below.
    typed["value"] = "LÖSCHEN";
    EXPECT_EQ(post(typed)["status"], "Löschen abgebrochen");
    EXPECT_EQ(post((*prompt)["cancel"])["status"], "Löschen abgebrochen");
    EXPECT_EQ(application->withController([](Controller& c) { return c.state()["profile"]["firstName"]; }),
              "Erika");

    // Mixed case with blanks is accepted, as the UserDataReset test shows.
    typed["value"] = " LoEsChEn ";
    Json deleted = post(typed);
    EXPECT_EQ(deleted["status"], "Alle Nutzerdaten gelöscht");
    EXPECT_EQ(deleted["attributes"]["settingsView"]["hidden"], nullptr) << "the master data page shows";
    // The 2031/2032 year stays selectable after the reset because its calendar import and the
    // enabled years are kept.
    EXPECT_TRUE(contains(region(deleted, "schoolYear"), ">2031/2032</option>"));
    EXPECT_TRUE(contains(region(deleted, "monthSelect"), "value=\"august\" selected=\"\""))
        << "the view state starts afresh";

    // Written before the answer: the store holds the empty record already.
    Json stored = storedRecord();
    EXPECT_EQ(stored["profile"]["firstName"], "");
    EXPECT_EQ(stored["entries"], Json::object());
    // The enabled years, the 2031 import and the current school year survive the reset, while the
    // profile and entries are emptied.
    EXPECT_EQ(stored["enabledSchoolYears"], Json::array({2026, 2031}));
    EXPECT_TRUE(stored["vacationCalendarImports"].contains("2031"));
    EXPECT_EQ(stored["schoolYearStart"], 2026);
    EXPECT_TRUE(opens(PASSWORD)) << "the password stays";
}
