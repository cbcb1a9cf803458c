// The application behind its password: set-up, unlock, lock and recovery through
// the page's actions, with the real key derivation on the session's worker and the
// encrypted save queue writing into a real store.
#include "appFixture.h"
#include "pageSessionFixture.h"
#include "security/authFlows.h"
#include "security/authMeta.h"
#include "security/recoverySecret.h"
#include "security/stateHooks.h"
#include "security/storeKeys.h"

#include <functional>
#include <thread>

using namespace taktwerk;
using namespace std::chrono_literals;
using taktwerk::testing::PageSessionFixture;
using taktwerk::testing::StoreFolder;
using taktwerk::testing::testStart;

namespace {

// The password every set-up and unlock in these tests uses unless a test passes another;
// storedRecord also defaults to it.
constexpr const char* PASSWORD = "korrekt-pferd";

// Adds to the page fixture the helpers these tests share: one action for every overlay form,
// predicates for awaitBackground to match answers against, and reads that go to the store directly
// instead of through the application.
struct SessionFixture : PageSessionFixture {
    // Set-up, unlock and both recovery forms all go through the authSubmit action; only the field
    // names inside differ.
    Json submit(Json fields) { return post({{"action", "authSubmit"}, {"fields", std::move(fields)}}); }

    // rfind from position 0 tests only the prefix, so "Gespeichert 09:00" matches but a status
    // with the word further in does not.
    static bool reportsSave(const Json& answer) {
        return answer.contains("status") && answer["status"].get<std::string>().rfind("Gespeichert ", 0) == 0;
    }
    // The attribute as the answer sets it; a missing one fails the test.
    static Json attribute(const Json& answer, const char* id, const char* name) {
        // A JSON null means the answer removes the attribute and an empty string means it sets it,
        // so hidden null shows an element and disabled null enables it.
        return answer.at("attributes").at(id).at(name);
    }
    // A failed flow reports its message in authStatus, so tests wait for a non-empty value there
    // instead of sleeping.
    static bool showsAuthMessage(const Json& answer) {
        return answer["regions"].contains("authStatus") && answer["regions"]["authStatus"] != "";
    }
    // The init post must come first so the page is in set-up mode before the password and its
    // repetition arrive.
    void setUpAndEnter() {
        post({{"action", "init"}});
        submit({{"password", PASSWORD}, {"passwordConfirm", PASSWORD}});
        // The set-up stored the record: the answer that opens the views says so.
        EXPECT_TRUE(reportsSave(awaitBackground(entersApplication)));
    }

    // A set-up store whose metadata also holds the wrapper `member` made from the
    // normalised `secret` (with `questions` for the security questions).
    void storeWithRecovery(const char* member, const std::string& secret,
                           const std::optional<std::vector<std::string>>& questions = std::nullopt) {
        // The set-up goes straight to the store, so the application finds a store already set up
        // at its first init; the data key it returns is what the recovery wrapper is built from.
        auto data = setupPassword(folder.store(), PASSWORD, PASSWORD, applicationStateHooks("2026-09-01"));
        ASSERT_TRUE(data);
        // Both the store read and the metadata are assumed present, since setupPassword has just
        // written them.
        Json meta = *readAuthMeta(folder.store()).value();
        // The wrapper is made from the secret and this set-up's data key, so a later recovery only
        // succeeds when the typed secret normalises to the same value.
        meta[member] =
            createRecoveryWrapper(secret, data.value().dataKeyBytes, "2026-09-01T07:00:00.000Z", questions)
                .value();
        // Without writing the changed metadata back, the application would see no wrapper and keep
        // the recovery choice hidden.
        ASSERT_TRUE(folder.store().set(AUTH_META_KEY, meta.dump()));
    }

    // std::nullopt means the key was never written, which is how the refusal test shows nothing
    // reached the store.
    std::optional<std::string> stored(const char* key) { return folder.store().get(key).value(); }
    // The record the password opens in the store right now.
    Json storedRecord(const char* password = PASSWORD) {
        // Opens the store with its own derivation, apart from the running application, so tests
        // check what was written rather than the controller's memory.
        auto opened = unlockWithPassword(folder.store(), password, applicationStateHooks("2026-09-01"));
        // The ternary keeps error() from being called on a successful open.
        EXPECT_TRUE(opened) << (opened ? "" : opened.error());
        // A failed open yields an empty Json, so the caller's comparisons fail instead of
        // throwing.
        return opened ? std::move(opened).value().state : Json();
    }
};

} // namespace

TEST_F(SessionFixture, FirstStartAsksForAPasswordAndRefusesBadOnesWithoutWriting) {
    Json start = post({{"action", "init"}});
    EXPECT_EQ(start["regions"]["authIntro"], "Beim ersten Start Passwort festlegen");
    EXPECT_EQ(start["regions"]["authSubmit"], "Passwort festlegen");
    // On first start the overlay is shown and the application frame hidden.
    EXPECT_EQ(attribute(start, "authOverlay", "hidden"), nullptr);
    EXPECT_EQ(attribute(start, "appFrame", "hidden"), "");
    EXPECT_EQ(attribute(start, "authConfirmLabel", "hidden"), nullptr) << "set-up asks for the repetition";
    EXPECT_EQ(attribute(start, "authRecoveryChoice", "hidden"), "");
    EXPECT_NE(start["regions"]["authRecoveryNotice"].get<std::string>().find("Lege jetzt das Passwort fest."),
              std::string::npos);

    struct Case {
        const char* password;
        const char* repetition;
        const char* message;
    };
    // The cases share one page, so each refusal must also re-enable the submit before the next
    // case runs.
    for (const Case& c : {Case{"kurz", "kurz", "Das Passwort braucht mindestens 8 Zeichen"},
                          Case{"\xF0\x9F\x94\x91\xF0\x9F\x94\x91\xF0\x9F\x94\x91", "x",
                               "Das Passwort braucht mindestens 8 Zeichen"},
                          Case{PASSWORD, "korrekt-pferD", "Die Passwörter stimmen nicht überein"}}) {
        Json running = submit({{"password", c.password}, {"passwordConfirm", c.repetition}});
        // The immediate answer disables the submit; the flow itself runs on the session's worker.
        EXPECT_EQ(attribute(running, "authSubmit", "disabled"), "") << "the submit waits while the flow runs";
        Json failed = awaitBackground(showsAuthMessage);
        EXPECT_EQ(failed["regions"]["authStatus"], c.message) << c.password;
        EXPECT_EQ(attribute(failed, "authSubmit", "disabled"), nullptr);
        // After every refused case neither key exists: validation ends the flow before any write.
        EXPECT_EQ(stored(AUTH_META_KEY), std::nullopt);
        EXPECT_EQ(stored(ENCRYPTED_STATE_KEY), std::nullopt);
    }
}

TEST_F(SessionFixture, SetUpEntersTheApplicationAndStoresOnlyEncryptedData) {
    setUpAndEnter();
    auto meta = readAuthMeta(folder.store()).value();
    ASSERT_TRUE(meta.has_value());
    // The metadata records format version 2 and 600000 derivation iterations.
    EXPECT_EQ((*meta)["version"], 2);
    EXPECT_EQ((*meta)["iterations"], 600000);
    ASSERT_TRUE(stored(ENCRYPTED_STATE_KEY).has_value());
    // The stored record must not contain the plain name "profile", which shows the state is
    // written encrypted.
    EXPECT_EQ(stored(ENCRYPTED_STATE_KEY)->find("profile"), std::string::npos);

    // A change is written after the pause of the debounce, and the page learns of it.
    application->withController([](Controller& controller) {
        controller.state()["profile"]["firstName"] = "Elfriede";
        controller.requestSave();
    });
    // The tick at 179 ms must not write; one more millisecond reaches 180 ms, and the next tick
    // starts the save.
    clock.advance(179ms);
    application->tick();
    EXPECT_NE(storedRecord()["profile"]["firstName"], "Elfriede") << "still within the debounce";
    clock.advance(1ms);
    application->tick();
    Json saved = awaitBackground(reportsSave);
    // Only the length is compared, so any time of the form shown in "Gespeichert 09:00" passes.
    EXPECT_EQ(saved["status"].get<std::string>().size(), std::string("Gespeichert 09:00").size());
    EXPECT_EQ(storedRecord()["profile"]["firstName"], "Elfriede");
}

TEST_F(SessionFixture, LockWritesPendingChangesAndAWrongPasswordWritesNothing) {
    setUpAndEnter();
    application->withController([](Controller& controller) {
        controller.state()["profile"]["lastName"] = "Bergmann";
        controller.requestSave();
    });
    // The save requested just before is still pending when the lock arrives.
    Json locked = post({{"action", "lockApp"}});
    EXPECT_EQ(attribute(locked, "appFrame", "hidden"), "");
    EXPECT_EQ(locked["regions"]["authIntro"], "Willkommen zurück");
    // The reload effect comes last, after the overlay has been set up again.
    EXPECT_EQ(locked["effects"].back()["type"], "reload") << "nothing of the views stays in the page";
    EXPECT_EQ(locked["regions"]["authSubmit"], "Entsperren");
    EXPECT_EQ(attribute(locked, "authConfirmLabel", "hidden"), "");
    // After locking, the controller holds no decrypted state.
    EXPECT_FALSE(application->withController([](Controller& controller) { return controller.hasState(); }));

    auto metaBefore = stored(AUTH_META_KEY);
    auto recordBefore = stored(ENCRYPTED_STATE_KEY);
    // A wrong password must change neither the metadata nor the record.
    submit({{"password", "falsches-pferd"}});
    EXPECT_EQ(awaitBackground(showsAuthMessage)["regions"]["authStatus"], "Passwort ist falsch");
    EXPECT_EQ(stored(AUTH_META_KEY), metaBefore);
    EXPECT_EQ(stored(ENCRYPTED_STATE_KEY), recordBefore);

    // A second submit while the first derives its key is ignored: the views start once.
    submit({{"password", PASSWORD}});
    // This submit arrives while the first still derives its key; an answer without attributes
    // shows it changed nothing on the page.
    Json ignored = submit({{"password", PASSWORD}});
    EXPECT_FALSE(ignored.contains("attributes"));
    awaitBackground(entersApplication);
    // The last name set before locking comes back after unlocking, so the lock wrote the pending
    // change.
    EXPECT_EQ(application->withController(
                  [](Controller& controller) { return controller.state()["profile"]["lastName"]; }),
              "Bergmann");
}

TEST_F(SessionFixture, ALockOrAPageStartOverrulesAnUnlockStillRunning) {
    setUpAndEnter();
    post({{"action", "lockApp"}});
    // Both actions are tried on the same locked application; clearing received and nextUnread
    // makes each round check only its own answers.
    for (const char* overrule : {"lockApp", "init"}) {
        received.clear();
        nextUnread = 0;
        submit({{"password", PASSWORD}});
        post({{"action", overrule}});
        // Flows run one after the other: once this one has answered, the first has ended too.
        submit({{"password", "falsches-pferd"}});
        awaitBackground(showsAuthMessage);
        // No answer of the round may open the views, so the overruled unlock discarded its result.
        for (const Json& answer : received) {
            EXPECT_FALSE(entersApplication(answer)) << overrule << ": " << answer.dump();
        }
        EXPECT_TRUE(application->withController([](Controller& controller) {
            return controller.isLocked() && !controller.hasState();
        })) << overrule;
    }
    // After both rounds the right password still unlocks.
    submit({{"password", PASSWORD}});
    awaitBackground(entersApplication);
}

TEST_F(SessionFixture, NothingShownWhileUnlockedReachesThePageAfterLocking) {
    setUpAndEnter();
    ASSERT_TRUE(application->pollNow(R"({"since":0})").has_value())
        << "the unlock answered in the background";
    std::string waiting;
    // The poll starts 20 ms in with a since beyond any sequence, so it is still waiting when the
    // lock is posted at 100 ms; the 5 s limit only bounds the wait.
    std::thread poll([&] {
        std::this_thread::sleep_for(20ms);
        waiting = application->waitForPoll(R"({"since":999999})", 5s);
    });
    std::this_thread::sleep_for(100ms);
    Json locked = post({{"action", "lockApp"}});
    poll.join();
    EXPECT_EQ(Json::parse(waiting)["answers"], Json::array()) << "a waiting poll answers empty";
    Json later = Json::parse(application->waitForPoll(R"({"since":0})", 0s));
    EXPECT_EQ(later["answers"], Json::array());
    // The sequence does not restart after locking, so pages polling with an older since keep
    // working.
    EXPECT_GE(later["sequence"].get<std::uint64_t>(), locked["sequence"].get<std::uint64_t>())
        << "the numbering goes on";
}

TEST_F(SessionFixture, ClosingWritesThePendingChangeAndARestartUnlocksWithThePassword) {
    setUpAndEnter();
    application->withController([](Controller& controller) {
        controller.state()["profile"]["firstName"] = "Ida";
        controller.requestSave();
    });
    // The window closes within the debounce: the process ends with everything written.
    application->shutdown();
    application.reset();
    EXPECT_EQ(storedRecord()["profile"]["firstName"], "Ida");

    // A new Application over the same clock and store; since, received and nextUnread are reset so
    // the fixture reads its answers from the beginning.
    application = std::make_unique<Application>(clock, &folder.store());
    since = 0;
    received.clear();
    nextUnread = 0;
    post({{"action", "init"}});
    submit({{"password", PASSWORD}});
    // The unlock answer reports a save here as well.
    EXPECT_TRUE(reportsSave(awaitBackground(entersApplication)));
    application->withController([](Controller& controller) {
        controller.state()["profile"]["firstName"] = "Ines";
        controller.requestSave();
    });
    // A reloaded page starts locked; the change was written before the key was dropped.
    Json reloaded = post({{"action", "init"}});
    EXPECT_EQ(attribute(reloaded, "appFrame", "hidden"), "");
    EXPECT_EQ(storedRecord()["profile"]["firstName"], "Ines");
}

TEST_F(SessionFixture, RecoveryWithTheKeySetsANewPasswordAndKeepsTheKeyValid) {
    // A store with a recovery key only, made as the security settings make it.
    std::string phrase = "apfel birne kirsche pflaume quitte traube";
    // The phrase is normalised as the security settings store it, so the wrapper only matches
    // normalised input.
    storeWithRecovery("recoveryKey", normalizeRecoverySecret(std::optional<std::string_view>(phrase)));
    Json start = post({{"action", "init"}});
    EXPECT_EQ(attribute(start, "authRecoveryChoice", "hidden"), nullptr);
    EXPECT_EQ(attribute(start, "showRecoveryKeyAuth", "hidden"), nullptr);
    // Only key recovery is offered, because the metadata holds no question wrapper.
    EXPECT_EQ(attribute(start, "showRecoveryQuestionsAuth", "hidden"), "");

    Json form = post({{"action", "showRecoveryKeyAuth"}});
    EXPECT_EQ(form["regions"]["authIntro"], "Mit Wiederherstellungsschlüssel entsperren");
    EXPECT_EQ(form["regions"]["authSubmit"], "Wiederherstellen");
    // The recovery form hides the normal password field and brings its own fields instead.
    EXPECT_EQ(attribute(form, "authPasswordLabel", "hidden"), "");
    const std::string fields = form["regions"]["authRecoveryFields"];
    for (const char* id :
         {"authRecoveryKey", "authNewPassword", "authNewPasswordConfirm", "backToPasswordAuth"}) {
        EXPECT_NE(fields.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
    }

    // A key that normalises to a different phrase fails without entering.
    submit({{"recoveryKey", "falsch falsch"},
            {"newPassword", "neues-passwort"},
            {"newPasswordConfirm", "neues-passwort"}});
    EXPECT_EQ(awaitBackground(showsAuthMessage)["regions"]["authStatus"], "Wiederherstellung fehlgeschlagen");

    // The typed key differs from the phrase only in case and whitespace, which the submit
    // normalises away.
    std::string typed = "  APFEL Birne kirsche\tpflaume quitte traube ";
    submit({{"recoveryKey", typed},
            {"newPassword", "neues-passwort"},
            {"newPasswordConfirm", "neues-passwort"}});
    awaitBackground(entersApplication);
    EXPECT_TRUE(unlockWithPassword(folder.store(), "neues-passwort", applicationStateHooks("2026-09-01")));
    EXPECT_FALSE(unlockWithPassword(folder.store(), PASSWORD, applicationStateHooks("2026-09-01")));
    // Recovery changes the password but leaves the key wrapper in place.
    EXPECT_TRUE(recoveryWrapper(*readAuthMeta(folder.store()).value(), "recoveryKey").has_value());

    Json back = post({{"action", "lockApp"}});
    EXPECT_EQ(attribute(back, "showRecoveryKeyAuth", "hidden"), nullptr) << "the recovery key stays valid";
}

TEST_F(SessionFixture, RecoveryWithTheQuestionsAsksThemInTheirOrder) {
    // The second question contains angle brackets, which must appear escaped in the form.
    const std::vector<std::string> questions{"Erstes Haustier?", "Lieblings<lehrer>?",
                                             "Geburtsort der Mutter?"};
    // The answers are normalised when the wrapper is made; the submit below differs in case and
    // spacing.
    storeWithRecovery("recoveryQuestions", normalizeQuestionAnswers({"Mimi", "herr Bauer", "Köln"}),
                      questions);
    Json start = post({{"action", "init"}});
    EXPECT_EQ(attribute(start, "showRecoveryKeyAuth", "hidden"), "");
    EXPECT_EQ(attribute(start, "showRecoveryQuestionsAuth", "hidden"), nullptr);

    Json form = post({{"action", "showRecoveryQuestionsAuth"}});
    EXPECT_EQ(form["regions"]["authIntro"], "Mit Sicherheitsfragen entsperren");
    const std::string fields = form["regions"]["authRecoveryFields"];
    std::size_t first = fields.find("Erstes Haustier?");
    std::size_t second = fields.find("Lieblings&lt;lehrer&gt;?");
    std::size_t third = fields.find("Geburtsort der Mutter?");
    ASSERT_NE(third, std::string::npos);
    // The questions must appear in the order stored, first before second before third.
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // Answer fields are numbered from 0, so the third question's field is answer2.
    EXPECT_NE(fields.find("name=\"answer2\""), std::string::npos);

    submit({{"answer0", "MIMI"},
            {"answer1", " Herr  Bauer"},
            {"answer2", "Köln"},
            {"newPassword", "neues-passwort"},
            {"newPasswordConfirm", "neues-passwort"}});
    awaitBackground(entersApplication);
    EXPECT_TRUE(unlockWithPassword(folder.store(), "neues-passwort", applicationStateHooks("2026-09-01")));
}

TEST_F(SessionFixture, SetUpOffersNoRecoveryForm) {
    post({{"action", "init"}});
    // During set-up the recovery action is ignored: its answer carries no regions.
    Json refused = post({{"action", "showRecoveryKeyAuth"}});
    EXPECT_FALSE(refused.contains("regions"));
}
