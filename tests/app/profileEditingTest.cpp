// The profile fields of the master data on a real record: what a typed number
// stores and what its field shows afterwards, names kept as typed, and the weekday
// boxes with the refusal of the last one.
#include "app/settings/profileEditing.h"

#include "calculations/contracts.h"
#include "settingsFixture.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using taktwerk::testing::settingsRecord;

// A negative number of hours or vacation days is stored as 0, and shownValue "0" rewrites the
// field. A negative opening balance is allowed. Hours the reader cannot parse, such as "12,5",
// "viele" or the overflowing "1e999", store the empty string. The opening balance stores 0 for
// "abc" instead. Emptied or blank input stores 0 in both fields.
TEST(ProfileEditing, TypedNumbersAreStoredAndNegativeInputShowsZero) {
    struct Case {
        const char* name;
        ProfileNumberField field;
        const char* typed;
        Json stored;                      // "" differs from 0
        std::optional<std::string> shown; // what the field is set to, when anything
    };
    const Case cases[] = {
        {"emptied hours store 0, not the empty number", ProfileNumberField::ContractHours, "", 0, {}},
        {"blank hours", ProfileNumberField::ContractHours, "  ", 0, {}},
        {"negative hours", ProfileNumberField::ContractHours, "-5", 0, "0"},
        {"decimal hours", ProfileNumberField::ContractHours, "19.5", 19.5, {}},
        {"decimal comma is unreadable", ProfileNumberField::ContractHours, "12,5", "", {}},
        {"text in the hours", ProfileNumberField::ContractHours, "viele", "", {}},
        {"overflowing hours", ProfileNumberField::ContractHours, "1e999", "", {}},
        {"negative vacation days", ProfileNumberField::VacationDays, "-1", 0, "0"},
        {"vacation days", ProfileNumberField::VacationDays, "30", 30, {}},
        {"negative opening balance stays", ProfileNumberField::OpeningBalance, "-12.5", -12.5, {}},
        {"emptied opening balance", ProfileNumberField::OpeningBalance, "", 0, {}},
        {"unreadable opening balance", ProfileNumberField::OpeningBalance, "abc", 0, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh record, so no case sees the value written by the one
        // before.
        Json state = settingsRecord();
        SettingsEdit edit = setProfileNumber(state, c.field, c.typed);
        // Reads through profileMemberName, the same field-to-member mapping the editor uses, so
        // the test follows any rename.
        const Json& stored = state["profile"][std::string(profileMemberName(c.field))];
        EXPECT_EQ(stored, c.stored) << c.name;
        EXPECT_EQ(edit.shownValue, c.shown) << c.name;
        EXPECT_TRUE(edit.changed) << c.name;
        // The field being typed into is never redrawn. Only a set shownValue corrects what it
        // shows.
        EXPECT_FALSE(edit.rerender) << c.name << ": typing keeps the field as it is";
    }
}

// Text is stored verbatim: leading spaces and markup are neither trimmed nor escaped, and an empty
// name stays empty.
TEST(ProfileEditing, NamesAreStoredAsTyped) {
    Json state = settingsRecord();
    setProfileText(state, ProfileTextField::FirstName, "  Anna <b>");
    setProfileText(state, ProfileTextField::LastName, "");
    EXPECT_EQ(state["profile"]["firstName"], "  Anna <b>");
    EXPECT_EQ(state["profile"]["lastName"], "");
}

// The steps run in sequence on one record; the first step's result shows that the record starts
// with days 1 to 5. Unticking goes down to {1}, and workDays follows the count each time.
// Unticking 1 is refused: the record is unchanged, a status explains why, and shownChecked
// re-ticks the box. Ticking 5 twice leaves {1, 5} without a duplicate, yet both ticks report
// changed and rerender.
TEST(ProfileEditing, WeekdayBoxesKeepAtLeastOneDay) {
    Json state = settingsRecord();
    struct Step {
        int weekday;
        bool ticked;
        std::vector<int> weekdays;
        int workDays;
        bool refused;
    };
    const Step steps[] = {
        {2, false, {1, 3, 4, 5}, 4, false}, {4, false, {1, 3, 5}, 3, false}, {5, false, {1, 3}, 2, false},
        {3, false, {1}, 1, false},          {1, false, {1}, 1, true},        {5, true, {1, 5}, 2, false},
        {5, true, {1, 5}, 2, false},
    };
    for (const Step& step : steps) {
        std::string name = std::to_string(step.weekday) + (step.ticked ? " ticked" : " unticked");
        // A whole-record copy, so a refused step can be shown to leave everything equal, not just
        // the weekday list.
        Json before = state;
        auto edit = setProfileWorkWeekday(state, step.weekday, step.ticked);
        // Failure is reserved for weekdays that have no box (see the last test), so every step
        // here must succeed, including the refused one.
        ASSERT_TRUE(edit) << name;
        EXPECT_EQ(state["profile"]["workWeekdays"], Json(step.weekdays)) << name;
        EXPECT_EQ(state["profile"]["workDays"], step.workDays) << name;
        if (step.refused) {
            EXPECT_EQ(state, before) << name << ": a refusal changes nothing";
            EXPECT_EQ(edit->status, "Mindestens ein regelmäßiger Arbeitstag muss ausgewählt sein");
            EXPECT_EQ(edit->shownChecked, true) << "the box is ticked again";
            EXPECT_FALSE(edit->changed);
        } else {
            EXPECT_TRUE(edit->changed && edit->rerender) << name;
            EXPECT_EQ(edit->status, "") << name;
        }
    }
    // regularWorkweekDays reads the stored list, so the calculation sees {1, 5} after the edits.
    EXPECT_EQ(regularWorkweekDays(state), (std::vector<int>{1, 5})) << "the engine reads the stored days";
}

// A record declaring three work days but listing none keeps the empty list through
// normalizeLoadedState. The first tick then replaces the declared count: the list becomes {2} and
// workDays becomes 1, not 3 or 4.
TEST(ProfileEditing, ADeclaredWeekWithoutWeekdaysTakesTheFirstTickedDay) {
    Json record = settingsRecord();
    record["profile"]["workWeekdays"] = Json::array();
    record["profile"]["workDays"] = 3;
    Json state = normalizeLoadedState(record, taktwerk::testing::SETTINGS_TODAY);
    // Guards the premise: if normalization filled in weekdays, the checks below would test a
    // different path.
    ASSERT_EQ(state["profile"]["workWeekdays"], Json::array());
    ASSERT_TRUE(setProfileWorkWeekday(state, 2, true));
    EXPECT_EQ(state["profile"]["workWeekdays"], Json::array({2}));
    EXPECT_EQ(state["profile"]["workDays"], 1);
}

// Days 0, 6, 7 and -1 are answered with an error value, and the record stays equal. Only days 1 to
// 5 have boxes in the test above.
TEST(ProfileEditing, WeekdaysWithoutABoxAreRefusedBeforeAnythingChanges) {
    for (int weekday : {0, 6, 7, -1}) {
        Json state = settingsRecord();
        Json before = state;
        auto edit = setProfileWorkWeekday(state, weekday, true);
        ASSERT_FALSE(edit) << weekday;
        EXPECT_EQ(edit.error(), "Unbekannter Wochentag.");
        EXPECT_EQ(state, before) << weekday;
    }
}
