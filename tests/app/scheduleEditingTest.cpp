// The editing rules of the timetable on real records: the time pair of a weekday,
// lead and lag, the period's label and dates, adding and removing periods, the
// certificate end time, and the repair that follows every edit.
#include "app/schedule/scheduleEditing.h"

#include "calculations/recordAccess.h"
#include "calculations/schedule.h"
#include "scheduleFixture.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using taktwerk::testing::pupilChild;
using taktwerk::testing::schedulePeriod;
using taktwerk::testing::scheduleRecord;
using taktwerk::testing::scheduleRecordWith;
using taktwerk::testing::week;

namespace {

// Every test starts from this record. The tests rely on period p1, with child 0 as Anna (k1),
// whose even-week Monday is 08:00–13:00, and child 1 as Ben (k2).
struct ScheduleEditing : ::testing::Test {
    Json state = scheduleRecord(week({{"Mo", "08:00", "13:00"}}), {}, week({{"Di", "09:00", "12:00"}}));
    // Counter behind newId: the first call yields "new1", the next "new2". It is never reset
    // within a test, so ids keep rising across loop cases.
    int ids = 0;

    // The generator captures this, so it must not outlive the fixture. Each call raises the shared
    // counter.
    IdGenerator newId() {
        return [this] { return "new" + std::to_string(++ids); };
    }
    // Returns a reference into state. It is valid only until an edit resizes the periods or
    // children arrays.
    Json& child(std::size_t index, std::size_t period = 0) {
        return state["schedulePeriods"][period]["children"][index];
    }
    // Always edits period p1 and fails the test on an error value. A default ScheduleEdit is
    // returned then, so callers can still read its fields.
    ScheduleEdit slot(const char* week, const char* day, const char* from, const char* to,
                      const char* childId = "k1") {
        auto edit = changeScheduleSlot(state, "p1", childId, week, day, from, to);
        EXPECT_TRUE(edit) << edit.error();
        return edit ? edit.value() : ScheduleEdit{};
    }
};

} // namespace

// A pair is stored only when both times are filled and the end lies after the start. With one time
// missing, a stored day keeps 08:00–13:00 and a new day stores nothing, each with the incomplete
// message. Emptying both removes the day. An end equal to the start counts as reversed. Every row
// still asks for period 0 to be refreshed.
TEST_F(ScheduleEditing, ATimePairIsStoredOnlyWhenBothTimesAreFilledInOrder) {
    struct Case {
        const char* name;
        const char* day;
        const char* from;
        const char* to;
        const char* message;
        Json storedSlot; // Anna's even-week slot of the day afterwards (null: none)
    };
    const Case cases[] = {
        {"a new day", "Mi", "09:00", "12:00", "",
         Json{{"from", "09:00"}, {"to", "12:00"}, {"pauseMinutes", 0}}},
        {"a changed day", "Mo", "08:00", "14:00", "",
         Json{{"from", "08:00"}, {"to", "14:00"}, {"pauseMinutes", 0}}},
        {"09:00 typed into an empty day", "Mi", "09:00", "", SLOT_INCOMPLETE_MESSAGE.data(), Json()},
        {"the end of a stored day emptied", "Mo", "08:00", "", SLOT_INCOMPLETE_MESSAGE.data(),
         Json{{"from", "08:00"}, {"to", "13:00"}, {"pauseMinutes", 0}}},
        {"both emptied", "Mo", "", "", SLOT_REMOVED_MESSAGE.data(), Json()},
        {"end before start", "Mo", "13:00", "08:00", SLOT_REVERSED_MESSAGE.data(),
         Json{{"from", "08:00"}, {"to", "13:00"}, {"pauseMinutes", 0}}},
        {"end equal to start", "Mo", "08:00", "08:00", SLOT_REVERSED_MESSAGE.data(),
         Json{{"from", "08:00"}, {"to", "13:00"}, {"pauseMinutes", 0}}},
    };
    for (const Case& c : cases) {
        // Reset per row, because the fixture state would otherwise carry the previous row's edit.
        state = scheduleRecord(week({{"Mo", "08:00", "13:00"}}), {}, week({{"Di", "09:00", "12:00"}}));
        Json before = state;
        ScheduleEdit edit = slot("evenWeek", c.day, c.from, c.to);
        EXPECT_EQ(edit.message, c.message) << c.name;
        EXPECT_EQ(edit.refreshPeriod, std::optional<std::size_t>(0)) << c.name << ": the figures follow";
        EXPECT_EQ(memberOf(child(0)["evenWeek"], c.day), c.storedSlot) << c.name;
        // changed must match whether the record really differs from the copy, not merely whether a
        // message came back.
        EXPECT_EQ(edit.changed, state != before) << c.name;
        // The period-level weeks mirror those of child 0, so an edit to Anna must be copied up.
        EXPECT_EQ(state["schedulePeriods"][0]["evenWeek"], child(0)["evenWeek"])
            << c.name << ": the period's weeks are its first child's";
        EXPECT_EQ(child(1), before["schedulePeriods"][0]["children"][1]) << c.name << ": Ben untouched";
    }
}

// Editing the stored Monday replaces only from and to, so the pause of 10 minutes survives.
// oddWeek is removed first, and editing an odd-week day creates it again.
TEST_F(ScheduleEditing, AStoredSlotKeepsItsPauseAndTheOddWeekIsCreatedWhenMissing) {
    child(0)["evenWeek"]["Mo"]["pauseMinutes"] = 10;
    child(0).erase("oddWeek");
    slot("evenWeek", "Mo", "07:30", "13:00");
    EXPECT_EQ(child(0)["evenWeek"]["Mo"]["pauseMinutes"], 10);
    slot("oddWeek", "Fr", "08:00", "09:00");
    EXPECT_EQ(child(0)["oddWeek"]["Fr"]["to"], "09:00");
}

// A child id that matches nothing falls back to the first child instead of being refused. Ben's
// week stays without the Thursday.
TEST_F(ScheduleEditing, TheEditedChildIsFoundByIdOrIsTheFirstChild) {
    slot("evenWeek", "Fr", "10:00", "11:00", "k2");
    EXPECT_EQ(child(1)["evenWeek"]["Fr"]["from"], "10:00");
    slot("evenWeek", "Do", "10:00", "11:00", "no-such-child");
    EXPECT_EQ(child(0)["evenWeek"]["Do"]["from"], "10:00");
    EXPECT_FALSE(child(1)["evenWeek"].contains("Do"));
}

// Each of these is an error value and leaves the record equal: Saturday, an unknown week name, a
// one-digit hour, hour 24, seconds, and text in the end even when the start is empty. An unknown
// period is not an error: it succeeds with changed false and no refresh.
TEST_F(ScheduleEditing, MalformedSlotRequestsAreRefusedAndChangeNothing) {
    struct Case {
        const char* week;
        const char* day;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"evenWeek", "Sa", "08:00", "12:00"}, {"thirdWeek", "Mo", "08:00", "12:00"},
        {"evenWeek", "Mo", "8:00", "12:00"},  {"evenWeek", "Mo", "08:00", "24:00"},
        {"evenWeek", "Mo", "08:00:00", ""},   {"evenWeek", "Mo", "", "abc"},
    };
    Json before = state;
    for (const Case& c : cases) {
        auto edit = changeScheduleSlot(state, "p1", "k1", c.week, c.day, c.from, c.to);
        EXPECT_FALSE(edit) << c.week << " " << c.day << " " << c.from << "-" << c.to;
        EXPECT_EQ(state, before);
    }
    auto unknown = changeScheduleSlot(state, "no-such-period", "k1", "evenWeek", "Mo", "09:00", "10:00");
    ASSERT_TRUE(unknown) << "an unknown period is ignored";
    EXPECT_FALSE(unknown->changed);
    EXPECT_FALSE(unknown->refreshPeriod);
    EXPECT_EQ(state, before);
}

// Ben's lead and lag are whole minutes from 0 to 15: 20 becomes 15, 7.5 becomes 8, and a negative,
// unreadable or empty input becomes 0. correctedValue is set only when the stored number differs
// from the typed text. Every row is checked for both members, and each edit names child 1 and
// period 0.
TEST_F(ScheduleEditing, LeadAndLagAreWholeMinutesFromZeroToFifteenAndShownCorrected) {
    struct Case {
        const char* typed;
        int stored;
        std::optional<std::string> corrected;
    };
    const Case cases[] = {
        {"5", 5, std::nullopt}, {"15", 15, std::nullopt}, {"20", 15, "15"}, {"7.5", 8, "8"},
        {"-3", 0, "0"},         {"abc", 0, "0"},          {"", 0, "0"},
    };
    for (const Case& c : cases) {
        for (ScheduleLeadLag which : {ScheduleLeadLag::Lead, ScheduleLeadLag::Lag}) {
            const char* member = which == ScheduleLeadLag::Lead ? "preLeadMinutes" : "postLeadMinutes";
            ScheduleEdit edit = changeScheduleLeadLag(state, "p1", "k2", which, c.typed);
            EXPECT_EQ(child(1)[member], c.stored) << member << " " << c.typed;
            EXPECT_EQ(edit.correctedValue, c.corrected) << member << " " << c.typed;
            EXPECT_EQ(edit.child, std::optional<std::size_t>(1));
            EXPECT_EQ(edit.refreshPeriod, std::optional<std::size_t>(0));
        }
    }
    EXPECT_EQ(child(0)["preLeadMinutes"], 0) << "Anna untouched";
}

// The rows run in sequence on one record. The label is stored verbatim, markup and spaces
// included. An impossible date such as 2027-02-30 empties validTo without a message. An emptied or
// unreadable validFrom is also stored empty, but returns VALID_FROM_EMPTIED_MESSAGE. None of these
// edits refreshes the figures.
TEST_F(ScheduleEditing, PeriodLabelAndDates) {
    struct Case {
        SchedulePeriodField field;
        const char* member;
        const char* typed;
        const char* stored;
        const char* message;
    };
    const Case cases[] = {
        {SchedulePeriodField::Label, "label", "  <b>Herbst</b> & mehr ", "  <b>Herbst</b> & mehr ", ""},
        {SchedulePeriodField::Label, "label", "", "", ""},
        {SchedulePeriodField::ValidTo, "validTo", "2027-06-30", "2027-06-30", ""},
        {SchedulePeriodField::ValidTo, "validTo", "2027-02-30", "", ""},
        {SchedulePeriodField::ValidFrom, "validFrom", "2026-09-01", "2026-09-01", ""},
        {SchedulePeriodField::ValidFrom, "validFrom", "", "", VALID_FROM_EMPTIED_MESSAGE.data()},
        {SchedulePeriodField::ValidFrom, "validFrom", "1.9.2026", "", VALID_FROM_EMPTIED_MESSAGE.data()},
    };
    for (const Case& c : cases) {
        ScheduleEdit edit = changeSchedulePeriodField(state, "p1", c.field, c.typed);
        EXPECT_EQ(state["schedulePeriods"][0][c.member], c.stored) << c.member << " " << c.typed;
        EXPECT_EQ(edit.message, c.message) << c.member << " " << c.typed;
        EXPECT_FALSE(edit.refreshPeriod) << "dates and label leave the figures as they are";
    }
    Json before = state;
    // An unknown period id is ignored: no change is reported and the record stays equal.
    ScheduleEdit ignored =
        changeSchedulePeriodField(state, "no-such-period", SchedulePeriodField::Label, "x");
    EXPECT_FALSE(ignored.changed);
    EXPECT_EQ(state, before);
}

// Editing only the label still adds a child for the new pupil s3, with her name and studentId
// appended at the end. The existing children keep their slots.
TEST_F(ScheduleEditing, EveryEditBindsTheChildrenToThePupilsAgain) {
    // A pupil added in the master data whose children are not there yet.
    state["profile"]["students"].push_back(Json{{"id", "s3"}, {"name", "Cara"}});
    changeSchedulePeriodField(state, "p1", SchedulePeriodField::Label, "Herbst");
    const Json& children = state["schedulePeriods"][0]["children"];
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[2]["name"], "Cara");
    EXPECT_EQ(children[2]["studentId"], "s3");
    EXPECT_EQ(children[0]["evenWeek"]["Mo"]["from"], "08:00") << "Anna keeps her timetable";
}

// The record is rebuilt with one period p1 starting 2026-08-01. When p1 ends in winter, the new
// period runs from the following day, 2027-01-01, to 2027-08-18. When p1 reaches 2027-08-18 or
// later, or has no end, both dates stay empty and UNSETTLED_PERIOD_MESSAGE asks for them. The new
// period goes first, labelled "Stundenplan 2".
TEST_F(ScheduleEditing, ANewPeriodStandsFirstAndStartsAfterTheLatestEndWhenThatIsClear) {
    struct Case {
        const char* name;
        const char* existingTo; // the one period p1 runs from 2026-08-01 to this
        const char* from;
        const char* to;
        bool asksForDates;
    };
    const Case cases[] = {
        {"the only period reaches the accounting end", "2027-08-18", "", "", true},
        {"the only period runs past it", "2027-08-31", "", "", true},
        {"the only period is open-ended", "", "", "", true},
        {"the only period ends in winter", "2026-12-31", "2027-01-01", "2027-08-18", false},
    };
    for (const Case& c : cases) {
        // p1 lists only Anna, yet the added period gets two children. Its children therefore come
        // from the profile's pupils, with Ben's even week empty.
        state = scheduleRecordWith(Json::array({schedulePeriod(
            "p1", "Stundenplan 1", "2026-08-01", c.existingTo,
            Json::array({pupilChild("k1", "s1", "Anna", week({{"Mo", "08:00", "13:00"}}))}))}));
        ScheduleEdit edit = addSchedulePeriod(state, newId());
        EXPECT_TRUE(edit.changed) << c.name;
        EXPECT_EQ(edit.message, c.asksForDates ? UNSETTLED_PERIOD_MESSAGE : "") << c.name;
        const Json& periods = state["schedulePeriods"];
        ASSERT_EQ(periods.size(), 2u) << c.name << ": a new period without times stays";
        const Json& added = periods[0];
        // Compared with the counter's current value, because ids keep rising from row to row
        // ("new1", "new2", ...).
        EXPECT_EQ(added["id"], "new" + std::to_string(ids)) << c.name;
        EXPECT_EQ(added["label"], "Stundenplan 2") << c.name;
        EXPECT_EQ(added["validFrom"], c.from) << c.name;
        EXPECT_EQ(added["validTo"], c.to) << c.name;
        EXPECT_EQ(periods[1]["id"], "p1") << c.name;
        ASSERT_EQ(added["children"].size(), 2u) << c.name;
        EXPECT_EQ(added["children"][0]["name"], "Anna");
        EXPECT_EQ(added["children"][0]["studentId"], "s1");
        EXPECT_EQ(added["children"][1]["name"], "Ben");
        EXPECT_EQ(added["children"][1]["studentId"], "s2");
        EXPECT_EQ(added["children"][1]["evenWeek"], Json::object());
    }
}

// A pupil with an empty name is called "Kind" plus its position counted from 1, so the second
// pupil becomes "Kind 2" while keeping its studentId.
TEST_F(ScheduleEditing, ANewPeriodNamesUnnamedPupilsByPosition) {
    state["profile"]["students"][1]["name"] = "";
    addSchedulePeriod(state, newId());
    EXPECT_EQ(state["schedulePeriods"][0]["children"][1]["name"], "Kind 2");
    EXPECT_EQ(state["schedulePeriods"][0]["children"][1]["studentId"], "s2");
}

// The only period cannot be removed, and an unknown id is an error. Without confirmation, the call
// returns a question built from the label, or a generic phrase when the label is empty, and
// changes nothing. A confirmed removal of "new1" leaves p1 as the single period.
TEST_F(ScheduleEditing, APeriodIsRemovedOnlyAfterConfirmationAndNeverTheLast) {
    auto last = removeSchedulePeriod(state, "p1", true);
    EXPECT_FALSE(last) << "the only period stays";

    // The period added here is "new1" from the counter and stands first.
    addSchedulePeriod(state, newId());
    state["schedulePeriods"][0]["label"] = "Stundenplan 2";
    Json before = state;
    auto asked = removeSchedulePeriod(state, "new1", false);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->question, "Stundenplan 2 wirklich entfernen?");
    EXPECT_FALSE(asked->removed);
    EXPECT_EQ(state, before) << "nothing changes before the confirmation";

    state["schedulePeriods"][0]["label"] = "";
    EXPECT_EQ(removeSchedulePeriod(state, "new1", false)->question, "diesen Stundenplan wirklich entfernen?");
    EXPECT_FALSE(removeSchedulePeriod(state, "no-such-period", true));

    auto removed = removeSchedulePeriod(state, "new1", true);
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->removed);
    ASSERT_EQ(state["schedulePeriods"].size(), 1u);
    EXPECT_EQ(state["schedulePeriods"][0]["id"], "p1");
}

TEST_F(ScheduleEditing, TheCertificateEndTimeFallsBackToTenFortyAndMovesTheCertificateDays) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    // A valid HH:MM time is kept. Empty input, hour 25 and the one-digit "9:15" all fall back to
    // 10:40. Both certificate days take the stored time.
    for (Case c :
         {Case{"11:15", "11:15"}, Case{"", "10:40"}, Case{"25:00", "10:40"}, Case{"9:15", "10:40"}}) {
        // The function returns the value it stored, so both checks must agree.
        EXPECT_EQ(changeCertificateEndTime(state, c.typed), c.stored) << c.typed;
        EXPECT_EQ(state["certificateEndTime"], c.stored) << c.typed;
        const Json& days = state["certificateDays"];
        ASSERT_EQ(days.size(), 2u);
        EXPECT_EQ(days[0]["date"], "2027-01-29");
        EXPECT_EQ(days[1]["date"], "2027-07-07");
        EXPECT_EQ(days[0]["endTime"], c.stored) << c.typed;
        EXPECT_EQ(days[1]["endTime"], c.stored) << c.typed;
    }
    // The plan of a certificate day follows at once: Anna's Friday 08:00-13:00 ends at 10:40.
    slot("oddWeek", "Fr", "08:00", "13:00");
    // The last loop row left 10:40 as the certificate end time, so Anna's 13:00 end on that date
    // is cut to it.
    auto plan = scheduleSlotForDate(state, "2027-01-29");
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->to, "10:40");
}
