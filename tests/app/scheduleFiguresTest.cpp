// The live figures of the timetable editor: days taken over from the other week,
// slot hours with lead and lag and the break they can cause, week totals, and the
// overlaps of the pupils' own times.
#include "app/schedule/scheduleFigures.h"

#include "calculations/recordAccess.h"
#include "scheduleFixture.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using taktwerk::testing::pupilChild;
using taktwerk::testing::scheduleRecord;
using taktwerk::testing::week;

namespace {

const Json& periodOf(const Json& state) {
    return state["schedulePeriods"][0];
}

const Json& childOf(const Json& state, std::size_t index) {
    return periodOf(state)["children"][index];
}

} // namespace

// Each case reads Monday of one week from a single pupil's row with no conflicts given, then
// checks both week totals. The third case works out as follows: the even week has its own
// 08:00-13:00, which is 5 h. The odd week has its own 09:00-10:00, which is 1 h and replaces the
// even slot only there. So the even total is 5 and the odd total is 1.
TEST(ScheduleFigures, AnEmptyDayTakesTheOtherWeeksSlotAndCountsInBothTotals) {
    struct Case {
        const char* name;
        Json child;
        const char* week;
        bool inherited;
        const char* shownFrom; // the inherited time shown greyed, "" when none
        double dayHours;
        double evenTotal;
        double oddTotal;
    };
    // The fourth case's even Monday holds only a start. That day still counts as the day's own
    // slot, so the even total is 0 while the odd week keeps its own 3 h.
    const Case cases[] = {
        {"odd week empty: Monday taken over from the even week",
         pupilChild("k", "s", "Anna", week({{"Mo", "08:00", "13:00"}})), "oddWeek", true, "08:00", 5.0, 5.0,
         5.0},
        {"the own slot of the even week is not inherited",
         pupilChild("k", "s", "Anna", week({{"Mo", "08:00", "13:00"}})), "evenWeek", false, "", 5.0, 5.0,
         5.0},
        {"an own odd slot overrides only the odd week",
         pupilChild("k", "s", "Anna", week({{"Mo", "08:00", "13:00"}}), week({{"Mo", "09:00", "10:00"}})),
         "oddWeek", false, "", 1.0, 5.0, 1.0},
        {"a half-filled own slot is the day's slot: no hours, nothing inherited",
         pupilChild("k", "s", "Anna", Json{{"Mo", {{"from", "08:00"}}}}, week({{"Mo", "09:00", "12:00"}})),
         "evenWeek", false, "", 0.0, 0.0, 3.0},
        {"both weeks empty", pupilChild("k", "s", "Anna", week()), "oddWeek", false, "", 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        // The empty conflict list keeps every conflict field unset, so only the inheritance and
        // the hours are compared here.
        ScheduleRowFigures figures = scheduleRowFigures(c.child, c.week, "Mo", {});
        EXPECT_EQ(figures.inherited, c.inherited) << c.name;
        // The standalone check must agree with the flag that the row figures report for the same
        // day.
        EXPECT_EQ(isInheritedScheduleDay(c.child, c.week, "Mo"), c.inherited) << c.name;
        EXPECT_EQ(figures.inheritedFrom, c.shownFrom) << c.name;
        EXPECT_DOUBLE_EQ(figures.hours, c.dayHours) << c.name;
        // Days that are taken over count in the week that takes them over. In the first case the
        // odd total is 5 only because Monday comes from the even week.
        EXPECT_DOUBLE_EQ(scheduleEffectiveWeekHours(c.child, "evenWeek"), c.evenTotal) << c.name;
        EXPECT_DOUBLE_EQ(scheduleEffectiveWeekHours(c.child, "oddWeek"), c.oddTotal) << c.name;
    }
}

// The breaks shown by the cases are: none up to 360 minutes, 30 above that, and 45 above nine
// hours. For example, entered 08:00-14:00 is exactly 360, so there is no break note. Widened by 15
// at each end it becomes 07:45-14:15, which is 390 less 30, giving 360. Lead 20 is capped at 15,
// so 07:45-13:30 gives 345. Lead 7.5 rounds to 8, so 07:52-09:00 gives 68. For 00:05-23:55, the
// widened times are held at 00:00-23:59, which is 1439. The entered 1430 minutes already carry the
// 45 break.
TEST(ScheduleFigures, LeadAndLagWidenTheDurationButNotTheBreakNote) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        Json lead;
        Json lag;
        int breakNote;  // minutes of the entered times
        double minutes; // planned minutes after the break of the widened times
    };
    const Case cases[] = {
        {"no lead or lag", "08:00", "13:00", 0, 0, 0, 300},
        {"07:45-13:45: six hours, no break", "08:00", "13:30", 15, 15, 0, 360},
        {"07:45-14:15: 390 minutes less 30 break", "08:00", "14:00", 15, 15, 0, 360},
        {"entered times over six hours already", "07:15", "13:40", 0, 0, 30, 355},
        {"lead 20 counts as 15", "08:00", "13:30", 20, 0, 0, 345},
        {"lead 7.5 counts as 8", "08:00", "09:00", 7.5, 0, 0, 68},
        {"held within the day, over nine hours: 45 break", "00:05", "23:55", 15, 15, 45, 1439 - 45},
    };
    for (const Case& c : cases) {
        // Lead and lag are written after the child is built because the pupilChild parameters are
        // int, and the 7.5 case needs a floating JSON value.
        Json child = pupilChild("k", "s", "Anna", week({{"Di", c.from, c.to}}));
        child["preLeadMinutes"] = c.lead;
        child["postLeadMinutes"] = c.lag;
        ScheduleRowFigures figures = scheduleRowFigures(child, "evenWeek", "Di", {});
        // Every case has both times filled in, so every row counts as complete.
        EXPECT_TRUE(figures.complete) << c.name;
        EXPECT_EQ(figures.breakMinutes, c.breakNote) << c.name;
        // Minutes divided by 60 are not exact in binary, for example 68/60, hence the tolerance.
        EXPECT_NEAR(figures.hours, c.minutes / 60.0, 1e-12) << c.name;
    }
}

// Moving a time clamps it to the day: 00:10 less 15 stops at 00:00, and 23:50 plus 15 stops at
// 23:59 rather than 24:00. A time without a leading zero, or an empty one, is returned unchanged.
TEST(ScheduleFigures, MovedTimesStayWithinTheDayAndUnreadableTimesStayAsTheyAre) {
    EXPECT_EQ(adjustedScheduleFrom("08:00", 15), "07:45");
    EXPECT_EQ(adjustedScheduleFrom("00:10", 15), "00:00");
    EXPECT_EQ(adjustedScheduleTo("23:50", 15), "23:59");
    EXPECT_EQ(adjustedScheduleFrom("8:00", 15), "8:00");
    EXPECT_EQ(adjustedScheduleTo("", 15), "");
}

// The "taken-over day" case gives Ben an empty even Monday, so he takes over his odd 11:00-13:00
// and overlaps Anna from 11:00 to 12:00. In the last case, widening would give Anna 08:00-12:15
// and Ben 11:50-13:00. There is still no conflict, because only the entered times are compared.
TEST(ScheduleFigures, ConflictsCompareThePupilsOwnEffectiveTimes) {
    struct Case {
        const char* name;
        Json state;
        const char* week;
        const char* annaNote; // "" when Anna's row shows no conflict
        const char* benNote;
    };
    const Case cases[] = {
        {"overlap 11:30-12:00",
         scheduleRecord(week({{"Mo", "08:00", "12:00"}}), {}, week({{"Mo", "11:30", "13:00"}})), "evenWeek",
         "11:30-12:00 Ben", "11:30-12:00 Anna"},
        {"touching at 12:00 is no conflict",
         scheduleRecord(week({{"Mo", "08:00", "12:00"}}), {}, week({{"Mo", "12:00", "13:00"}})), "evenWeek",
         "", ""},
        {"identical times",
         scheduleRecord(week({{"Mo", "08:00", "12:00"}}), {}, week({{"Mo", "08:00", "12:00"}})), "evenWeek",
         "08:00-12:00 Ben", "08:00-12:00 Anna"},
        {"a taken-over day conflicts too",
         scheduleRecord(week({{"Mo", "08:00", "12:00"}}), {}, {}, week({{"Mo", "11:00", "13:00"}})),
         "evenWeek", "11:00-12:00 Ben", "11:00-12:00 Anna"},
        {"one pupil's lag and the other's lead play no part",
         [] {
             // Lead and lag are set on the repaired record, because scheduleRecord builds every
             // child with 0 for both.
             Json state =
                 scheduleRecord(week({{"Mo", "08:00", "12:00"}}), {}, week({{"Mo", "12:05", "13:00"}}));
             state["schedulePeriods"][0]["children"][0]["postLeadMinutes"] = 15;
             state["schedulePeriods"][0]["children"][1]["preLeadMinutes"] = 15;
             return state;
         }(),
         "evenWeek", "", ""},
    };
    for (const Case& c : cases) {
        // The conflicts are computed once for the whole period and then handed to every row and to
        // hasScheduleConflict.
        std::vector<ScheduleEditorConflict> conflicts = scheduleConflictsForPeriod(periodOf(c.state));
        // The note reads "from-to", then each partner after a blank, or is empty when the row
        // carries no conflict start.
        auto note = [&](std::size_t child) {
            ScheduleRowFigures figures = scheduleRowFigures(childOf(c.state, child), c.week, "Mo", conflicts);
            std::string text = figures.conflictFrom ? *figures.conflictFrom + "-" + figures.conflictTo : "";
            for (const std::string& partner : figures.conflictPartners) {
                text += " " + partner;
            }
            return text;
        };
        EXPECT_EQ(note(0), c.annaNote) << c.name;
        EXPECT_EQ(note(1), c.benNote) << c.name;
        // Every case here is mutual, so Ben is expected to have a conflict exactly when Anna's
        // note is non-empty.
        bool expected = std::string_view(c.annaNote) != "";
        EXPECT_EQ(hasScheduleConflict(childOf(c.state, 0), conflicts), expected) << c.name;
        EXPECT_EQ(hasScheduleConflict(childOf(c.state, 1), conflicts), expected) << c.name;
    }
}

// The expected list is worked out as follows. Even Monday has no overlap. Even Tuesday: Anna
// 09:00-12:00 against Ben 08:00-10:00 gives 09:00-10:00. Odd Monday: 10:00-11:00 against
// 10:30-12:00 gives 10:30-11:00. Odd Tuesday: both days are taken over from the even week. Monday
// comes before Tuesday within a week, so days are in weekday order, not alphabetical.
TEST(ScheduleFigures, ConflictsAreListedByWeekAndDayAndNameTheEarlierPupilFirst) {
    Json state = scheduleRecord(week({{"Di", "09:00", "12:00"}}), week({{"Mo", "10:00", "11:00"}}),
                                week({{"Di", "08:00", "10:00"}, {"Mo", "07:00", "08:00"}}),
                                week({{"Mo", "10:30", "12:00"}}));
    std::vector<ScheduleEditorConflict> conflicts = scheduleConflictsForPeriod(periodOf(state));
    ASSERT_EQ(conflicts.size(), 3u);
    // Even week Monday: Anna takes over her odd 10:00-11:00; Ben has 07:00-08:00: none.
    EXPECT_EQ(conflicts[0].week, "evenWeek");
    EXPECT_EQ(conflicts[0].day, "Di");
    EXPECT_EQ(conflicts[0].overlap.from, "09:00");
    EXPECT_EQ(conflicts[0].overlap.to, "10:00");
    // Ben comes first because his slot starts at 08:00, before Anna's 09:00. The child ids follow
    // the same order as the names.
    EXPECT_EQ(conflicts[0].overlap.children, (std::vector<std::string>{"Ben", "Anna"}));
    EXPECT_EQ(conflicts[0].overlap.childIds, (std::vector<std::string>{"k2", "k1"}));
    EXPECT_EQ(conflicts[1].week, "oddWeek");
    EXPECT_EQ(conflicts[1].day, "Mo");
    EXPECT_EQ(conflicts[1].overlap.from, "10:30");
    EXPECT_EQ(conflicts[1].overlap.to, "11:00");
    EXPECT_EQ(conflicts[2].week, "oddWeek");
    EXPECT_EQ(conflicts[2].day, "Di") << "Tuesday of the odd week takes over both even slots";
}

// Both pupils have the same name and overlap on Friday from 11:00 to 12:00. Each row still lists
// one partner, "Max", so a row does not drop its partners by matching names.
TEST(ScheduleFigures, TwoPupilsOfTheSameNameEachNameTheOther) {
    Json state = taktwerk::testing::scheduleRecordWith(
        Json::array({taktwerk::testing::schedulePeriod(
            "p1", "Stundenplan 1", "2026-08-01", "2027-08-18",
            Json::array({pupilChild("k1", "s1", "Max", week({{"Fr", "08:00", "12:00"}})),
                         pupilChild("k2", "s2", "Max", week({{"Fr", "11:00", "13:00"}}))}))}),
        "Max", "Max");
    std::vector<ScheduleEditorConflict> conflicts = scheduleConflictsForPeriod(periodOf(state));
    // Both rows are checked, because each must name the other pupil.
    for (std::size_t child : {0u, 1u}) {
        ScheduleRowFigures figures = scheduleRowFigures(childOf(state, child), "evenWeek", "Fr", conflicts);
        ASSERT_TRUE(figures.conflictFrom.has_value()) << child;
        EXPECT_EQ(figures.conflictPartners, std::vector<std::string>{"Max"}) << child;
    }
}
