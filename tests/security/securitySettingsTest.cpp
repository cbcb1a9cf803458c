// The operations of the security settings over a real store: what each writes into
// the metadata, that every recovery way still opens the same data key afterwards,
// the order in which the password change judges its inputs, and that a refused or
// failed operation writes nothing.
#include "security/securitySettings.h"

#include "security/authFlows.h"
#include "security/authMeta.h"
#include "security/recoverySecret.h"
#include "security/stateHooks.h"
#include "security/storeKeys.h"
#include "temporaryFolder.h"

#include <gtest/gtest.h>
#include <regex>

using namespace taktwerk;
using taktwerk::testing::TemporaryFolder;

namespace {

// Both passwords have 16 characters, above the 8-character minimum the change enforces, and they
// differ so the test can show the old one stops working.
constexpr const char* PASSWORD = "Sommerferien2026";
constexpr const char* NEW_PASSWORD = "Herbstferien2027";
constexpr const char* CREATED_AT = "2026-09-01T08:00:00.000Z";
// One hooks object is shared by setup, unlock and both recovery flows.
const StateHooks HOOKS = applicationStateHooks("2026-09-15");
// The first question carries surrounding blanks on purpose: the questions test expects them
// trimmed in the stored metadata.
const std::vector<std::string> QUESTIONS{" Erstes Haustier? ", "Geburtsort?", "Lieblingsfach?"};
// Each answer has at least 6 characters, the minimum the question form demands.
const std::vector<std::string> ANSWERS{"Bello der Hund", "Hannover", "Mathematik"};

// Each test gets a fresh folder and store with a password already set up. It keeps the data key
// that setup produced as the reference that every later unlock or recovery must reproduce.
class SecuritySettingsTest : public ::testing::Test {
  protected:
    SecuritySettingsTest() {
        store = std::move(LocalStore::open(folder.path())).value();
        auto data = setupPassword(*store, PASSWORD, PASSWORD, HOOKS);
        // error() is only read when setup failed.
        EXPECT_TRUE(data) << (data ? "" : data.error());
        // Later checks compare against these bytes to prove that a flow opened the same data key,
        // not merely some key.
        dataKey = data.value().dataKeyBytes;
    }

    // An absent key gives an empty optional; the value() call takes for granted that the read
    // itself succeeded.
    std::optional<std::string> entry(const char* key) { return store->get(key).value(); }
    // Takes for granted that the metadata entry exists, which setup has written.
    Json meta() { return Json::parse(*entry(AUTH_META_KEY)); }

    // Whether the secret opens the store, and with the right key: each flow ends
    // with new metadata, so the password it sets is the next one to use.
    bool unlocks(const char* password) {
        auto opened = unlockWithPassword(*store, password, HOOKS);
        return opened && opened.value().dataKeyBytes == dataKey;
    }
    // Returns "ok" when recovery yields the setup's data key, "another key" when it yields a
    // different one, and otherwise the flow's own error text, so tests compare user-facing
    // messages directly. The new password defaults to PASSWORD, so unlocks(PASSWORD) stays valid
    // afterwards.
    std::string recoverByKey(const std::string& phrase, const char* newPassword = PASSWORD) {
        // The same text goes in as new password and repetition, so a mismatch refusal cannot occur
        // here.
        auto opened = recoverWithKey(*store, phrase, newPassword, newPassword, HOOKS);
        if (!opened) {
            return opened.error();
        }
        return opened.value().dataKeyBytes == dataKey ? "ok" : "another key";
    }
    // Same result convention as recoverByKey, for the security-question way.
    std::string recoverByQuestions(const std::vector<std::string>& answers,
                                   const char* newPassword = PASSWORD) {
        auto opened = recoverWithQuestions(*store, answers, newPassword, newPassword, HOOKS);
        if (!opened) {
            return opened.error();
        }
        return opened.value().dataKeyBytes == dataKey ? "ok" : "another key";
    }

    // Declared before store, so it is destroyed after it: the store closes before its folder is
    // removed.
    TemporaryFolder folder;
    std::unique_ptr<LocalStore> store;
    SecretBytes dataKey;
};

} // namespace

// After a password change, the password part of the metadata is new, but everything that wraps or
// identifies the data key stays. The recovery wrappers are compared member by member, and the
// encrypted state record must be byte-identical.
TEST_F(SecuritySettingsTest, PasswordChangeKeepsDataKeyRecoveryWaysAndTheStoredRecord) {
    std::string phrase = createRecoveryKey(*store, dataKey, CREATED_AT).value().text();
    ASSERT_TRUE(saveRecoveryQuestions(*store, dataKey, QUESTIONS, ANSWERS, CREATED_AT));
    Json before = meta();
    std::optional<std::string> storedRecord = entry(ENCRYPTED_STATE_KEY);

    Status changed = changePassword(*store, dataKey, PASSWORD, NEW_PASSWORD, NEW_PASSWORD);
    ASSERT_TRUE(changed) << changed.error();

    Json after = meta();
    // The change writes version 2 with 600000 iterations.
    EXPECT_EQ(after["version"], 2);
    EXPECT_EQ(after["iterations"], 600000);
    // A new salt and verifier, while the unchanged fingerprint shows that the same data key is
    // still wrapped.
    EXPECT_NE(after["salt"], before["salt"]);
    EXPECT_NE(after["verifier"], before["verifier"]);
    EXPECT_EQ(after["dataKeyFingerprint"], before["dataKeyFingerprint"]);
    // Both recovery wrappers must survive untouched, down to their own salts and creation time, or
    // the key phrase and the answers would stop opening the data key.
    for (const char* wrapper : {"recoveryKey", "recoveryQuestions"}) {
        for (const char* member : {"salt", "iterations", "dataKey", "createdAt", "dataKeyFingerprint"}) {
            EXPECT_EQ(after[wrapper][member], before[wrapper][member]) << wrapper << "." << member;
        }
    }
    EXPECT_EQ(entry(ENCRYPTED_STATE_KEY), storedRecord) << "the state record is not re-encrypted";

    // unlocks reads the current metadata, so the old password must fail even though the data key
    // is unchanged.
    EXPECT_FALSE(unlocks(PASSWORD)) << "the old password no longer unlocks";
    EXPECT_TRUE(unlocks(NEW_PASSWORD));
    // Recovery sets NEW_PASSWORD once more, so the question recovery on the next line can pass it
    // again.
    EXPECT_EQ(recoverByKey(phrase, NEW_PASSWORD), "ok");
    EXPECT_EQ(recoverByQuestions(ANSWERS, NEW_PASSWORD), "ok");
}

// The new password's length and its repetition are judged before the current password, so a wrong
// current password is only reported once the new one is acceptable. Every refusal must leave the
// metadata entry byte-identical.
TEST_F(SecuritySettingsTest, PasswordChangeJudgesTheNewPasswordFirstAndWritesNothingWhenRefused) {
    struct Case {
        const char* name;
        const char* current;
        const char* next;
        const char* repetition;
        const char* message;
    };
    // The trailing-blank case shows that the current password is compared exactly, without
    // trimming. "1234567" has seven characters, one below the minimum.
    const Case cases[] = {
        {"wrong current", "Sommerferien2025", NEW_PASSWORD, NEW_PASSWORD, "Aktuelles Passwort ist falsch"},
        {"current with a blank", "Sommerferien2026 ", NEW_PASSWORD, NEW_PASSWORD,
         "Aktuelles Passwort ist falsch"},
        {"too short before wrong current", "falsch", "kurz", "kurz",
         "Das Passwort braucht mindestens 8 Zeichen"},
        {"seven characters", PASSWORD, "1234567", "1234567", "Das Passwort braucht mindestens 8 Zeichen"},
        {"repetition differs before wrong current", "falsch", NEW_PASSWORD, "Herbstferien2028",
         "Die Passwörter stimmen nicht überein"},
    };
    // Raw snapshot, compared after each refused call.
    std::optional<std::string> stored = entry(AUTH_META_KEY);
    for (const Case& c : cases) {
        Status changed = changePassword(*store, dataKey, c.current, c.next, c.repetition);
        ASSERT_FALSE(changed) << c.name;
        EXPECT_EQ(changed.error(), c.message) << c.name;
        EXPECT_EQ(entry(AUTH_META_KEY), stored) << c.name;
    }
    // After five refusals the original password still unlocks, so nothing was partly written.
    EXPECT_TRUE(unlocks(PASSWORD));
}

// A second recovery key replaces the first wrapper rather than adding one: the first phrase stops
// working, while the second opens the same data key.
TEST_F(SecuritySettingsTest, SecondRecoveryKeyReplacesTheFirst) {
    auto first = createRecoveryKey(*store, dataKey, CREATED_AT);
    ASSERT_TRUE(first) << first.error();
    auto second = createRecoveryKey(*store, dataKey, "2026-09-02T08:00:00.000Z");
    ASSERT_TRUE(second) << second.error();
    // Eight groups of four lowercase hex digits joined by hyphens, 39 characters in all.
    const std::regex format("[0-9a-f]{4}(-[0-9a-f]{4}){7}");
    EXPECT_TRUE(std::regex_match(first.value().text(), format)) << first.value().text();
    EXPECT_TRUE(std::regex_match(second.value().text(), format)) << second.value().text();
    EXPECT_NE(first.value().text(), second.value().text());

    Json wrapper = meta()["recoveryKey"];
    EXPECT_EQ(wrapper["iterations"], 600000);
    EXPECT_EQ(wrapper["createdAt"], "2026-09-02T08:00:00.000Z");
    EXPECT_EQ(wrapper["dataKeyFingerprint"], meta()["dataKeyFingerprint"]);
    EXPECT_EQ(wrapper["salt"].get<std::string>().size(), 24u);

    // The first phrase no longer matches the stored wrapper.
    EXPECT_EQ(recoverByKey(first.value().text()), "Wiederherstellung fehlgeschlagen");
    std::string typed = "  " + second.value().text() + " \n";
    for (char& c : typed) {
        // Casting to unsigned char keeps toupper defined for any byte value. Only the hex letters
        // change here.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(recoverByKey(typed), "ok") << "capitals and surrounding blanks do not matter";
    EXPECT_TRUE(unlocks(PASSWORD)) << "the password still opens the same key";
}

// Saving stores the trimmed question texts in their own wrapper but never the answers. Recovery
// tolerates case and blank differences, fails on one wrong answer, and a second save replaces the
// whole set.
TEST_F(SecuritySettingsTest, QuestionsRecoverWithAnswersInAnyCaseAndAreReplacedBySavingAgain) {
    ASSERT_TRUE(saveRecoveryQuestions(*store, dataKey, QUESTIONS, ANSWERS, CREATED_AT));
    Json wrapper = meta()["recoveryQuestions"];
    // The first question's surrounding blanks are gone in the stored list.
    EXPECT_EQ(wrapper["questions"], Json::array({"Erstes Haustier?", "Geburtsort?", "Lieblingsfach?"}));
    EXPECT_EQ(wrapper["iterations"], 600000);
    EXPECT_EQ(wrapper["createdAt"], CREATED_AT);
    // Searching the whole serialised metadata shows that the answer appears nowhere in plain text.
    EXPECT_EQ(meta().dump().find("Hannover"), std::string::npos) << "answers are never stored";

    // Leading, trailing and doubled blanks, a tab, a newline and any capitals are all evened out
    // before the comparison.
    EXPECT_EQ(recoverByQuestions({"  BELLO  der\thund ", "hannover", "MatheMatik\n"}), "ok");
    // One wrong answer out of three is enough to fail.
    EXPECT_EQ(recoverByQuestions({"Bello der Hund", "Hamburg", "Mathematik"}),
              "Wiederherstellung fehlgeschlagen");

    const std::vector<std::string> newAnswers{"Minka die Katze", "Osnabrück", "Sportunterricht"};
    ASSERT_TRUE(saveRecoveryQuestions(*store, dataKey, {"Tier?", "Stadt?", "Fach?"}, newAnswers, CREATED_AT));
    // The old answers no longer open anything once the new set is saved.
    EXPECT_EQ(recoverByQuestions(ANSWERS), "Wiederherstellung fehlgeschlagen");
    EXPECT_EQ(recoverByQuestions(newAnswers), "ok");
}

// Validation alone, without a store. Question problems are reported before any answer problem.
// Each of three questions needs at least three characters after trimming. Each answer needs six
// characters after trimming and collapsing inner blank runs to one.
TEST(SecuritySettings, QuestionFormChecksQuestionsBeforeAnswers) {
    struct Case {
        const char* name;
        std::vector<std::string> questions;
        std::vector<std::string> answers;
        const char* message; // nullptr: accepted
    };
    const std::vector<std::string> good{"Tier?", "Stadt?", "Fach?"};
    // Worked counts: "ab    cd" collapses to "ab cd", five characters, refused; "ab   cde" becomes
    // "ab cde", six, accepted; three emoji count two each, six, accepted.
    const Case cases[] = {
        {"accepted", good, ANSWERS, nullptr},
        {"question of two letters",
         {"Tier?", " ab ", "Fach?"},
         ANSWERS,
         "Bitte drei eigene Fragen eintragen"},
        {"empty question before short answer",
         {"", "Stadt?", "Fach?"},
         {"a", "b", "c"},
         "Bitte drei eigene Fragen eintragen"},
        {"three letters", {"abc", "Stadt?", "Fach?"}, ANSWERS, nullptr},
        {"two questions", {"Tier?", "Stadt?"}, ANSWERS, "Bitte drei eigene Fragen eintragen"},
        {"five letters and blanks",
         good,
         {"  abcde  ", "Hannover", "Mathematik"},
         "Bitte drei Antworten mit mindestens 6 Zeichen eintragen"},
        {"inner blanks collapse",
         good,
         {"ab    cd", "Hannover", "Mathematik"},
         "Bitte drei Antworten mit mindestens 6 Zeichen eintragen"},
        {"six with one blank", good, {"ab   cde", "Hannover", "Mathematik"}, nullptr},
        {"emoji count twice", good, {"😀😀😀", "Hannover", "Mathematik"}, nullptr},
        {"empty last answer",
         good,
         {"Hannover", "Hannover", ""},
         "Bitte drei Antworten mit mindestens 6 Zeichen eintragen"},
    };
    for (const Case& c : cases) {
        Status valid = validateRecoveryQuestions(c.questions, c.answers);
        if (c.message == nullptr) {
            // The streamed error() is only evaluated when the check fails, that is when valid
            // holds an error.
            EXPECT_TRUE(valid) << c.name << ": " << valid.error();
        } else {
            // ASSERT ends the test before error() would be read from a result that unexpectedly
            // passed.
            ASSERT_FALSE(valid) << c.name;
            EXPECT_EQ(valid.error(), c.message) << c.name;
        }
    }
}

// A refused save changes nothing, even with a recovery key in place. Disabling removes only the
// questions wrapper and leaves the recovery key working. A second disable succeeds without
// writing.
TEST_F(SecuritySettingsTest, RefusedQuestionsWriteNothingAndDisablingKeepsTheRecoveryKey) {
    std::string phrase = createRecoveryKey(*store, dataKey, CREATED_AT).value().text();
    std::optional<std::string> stored = entry(AUTH_META_KEY);
    Status refused =
        saveRecoveryQuestions(*store, dataKey, QUESTIONS, {" abcde ", "Hannover", "Mathematik"}, CREATED_AT);
    EXPECT_EQ(refused.error(), "Bitte drei Antworten mit mindestens 6 Zeichen eintragen");
    // The refusal comes before any write.
    EXPECT_EQ(entry(AUTH_META_KEY), stored);

    ASSERT_TRUE(saveRecoveryQuestions(*store, dataKey, QUESTIONS, ANSWERS, CREATED_AT));
    ASSERT_TRUE(disableRecoveryQuestions(*store));
    EXPECT_FALSE(meta().contains("recoveryQuestions"));
    // Without a wrapper the flow reports that no questions are set up, not wrong answers.
    EXPECT_EQ(recoverByQuestions(ANSWERS), "Keine Sicherheitsfragen eingerichtet");
    EXPECT_EQ(recoverByKey(phrase), "ok");
    std::optional<std::string> withoutQuestions = entry(AUTH_META_KEY);
    EXPECT_TRUE(disableRecoveryQuestions(*store)) << "nothing to switch off is no failure";
    EXPECT_EQ(entry(AUTH_META_KEY), withoutQuestions);
}

// When the stored metadata belong to another data key, each write operation given this key refuses
// with the store-changed message and writes nothing. Once the entry is gone, each one reports its
// own failure and none recreates it.
TEST_F(SecuritySettingsTest, MetadataOfAnotherDataKeyIsNeverMixedWithThisOne) {
    // Another instance restored a backup: the store's metadata wrap another key.
    SecretBytes otherKey = dataKey;
    // Flipping every bit of the first byte gives a key that surely differs while keeping its
    // length.
    otherKey.data()[0] ^= 0xFF;
    // Built with the same password, so only the key differs.
    Json replaced = createAuthMeta(PASSWORD, otherKey).value();
    ASSERT_TRUE(store->set(AUTH_META_KEY, replaced.dump()));
    std::optional<std::string> stored = entry(AUTH_META_KEY);

    // The correct current password is given, so the refusal comes from the key mismatch alone.
    EXPECT_EQ(changePassword(*store, dataKey, PASSWORD, NEW_PASSWORD, NEW_PASSWORD).error(),
              STORE_CHANGED_MESSAGE);
    EXPECT_EQ(createRecoveryKey(*store, dataKey, CREATED_AT).error(), STORE_CHANGED_MESSAGE);
    EXPECT_EQ(saveRecoveryQuestions(*store, dataKey, QUESTIONS, ANSWERS, CREATED_AT).error(),
              STORE_CHANGED_MESSAGE);
    EXPECT_EQ(entry(AUTH_META_KEY), stored);

    ASSERT_TRUE(store->remove(AUTH_META_KEY));
    EXPECT_EQ(changePassword(*store, dataKey, PASSWORD, NEW_PASSWORD, NEW_PASSWORD).error(),
              "Passwort konnte nicht geändert werden");
    EXPECT_EQ(saveRecoveryQuestions(*store, dataKey, QUESTIONS, ANSWERS, CREATED_AT).error(),
              "Sicherheitsfragen konnten nicht gespeichert werden");
    // None of the failed calls wrote a new entry.
    EXPECT_FALSE(entry(AUTH_META_KEY).has_value());
}
