/*
 * Checks how a single date resolves against the schedule. scheduleSlotForDate takes the first
 * schedule period covering the date and merges its children's slots into one working slot with
 * pause, paid hours and special-day label. scheduleHoursForDate returns those hours,
 * scheduleConflictsForDate reports overlapping children, and scheduleWorkIntervalsForDate gives
 * the paid minute intervals. Each test starts from the state2026 fixture and swaps in its own
 * schedulePeriods, so weekends, vacations, holidays, contract start and the accounting range come
 * from that fixture. Lead and lag clamping and week-template fallback are tested as separate
 * helpers.
 */
#include "calculations/schedule.h"

#include "calendarFixture.h"

#include <gtest/gtest.h>

namespace taktwerk {
namespace {

using testing::dailyChild;
using testing::periodWith;
using testing::slot;
using testing::state2026;

// 2026-09-14 is a Monday in ISO week 38 (even); 2026-09-21 a Monday in week 39 (odd).
constexpr const char* EVEN_MONDAY = "2026-09-14";
constexpr const char* ODD_MONDAY = "2026-09-21";
// The cases below show this date carrying the label Zeugnisausgabe and an end time of 10:40 that
// cuts the day short.
constexpr const char* CERTIFICATE_DAY = "2027-01-29";

// Replaces any fixture periods with a single period built by periodWith around the given children.
Json stateWithChildren(Json children) {
    Json state = state2026();
    state["schedulePeriods"] = {periodWith(std::move(children))};
    return state;
}

// hours is the paid time, the merged span minus pauseMinutes, and special is the day label or
// empty.
struct SlotCase {
    const char* name;
    Json children;
    const char* date;
    const char* from;
    const char* to;
    int pauseMinutes;
    double hours;
    const char* special;
};

// A break applies once the span including lead and lag exceeds six hours. 07:15-13:40 is 385
// minutes, so 30 minutes of pause leave 355 paid. 08:00-13:40 alone is 340 minutes with no break.
// With 15 minutes of lead and lag it widens to 07:45-13:55, which is 370 minutes, so the break
// applies and 340 stay paid. Lead stops at 00:00 and lag at 23:59.
TEST(Schedule, ResolvedSlots) {
    // Overlaps merge: 07:50-15:30 is 460 minutes, minus 30 gives 430. A one-hour gap is reported
    // as a 60-minute pause, leaving 5 paid hours of the 360-minute span. A 10-minute gap keeps one
    // phase with a 40-minute pause, so 420 - 40 = 380. On the certificate day the end is 10:40
    // plus any lag, an earlier end is extended to it, and a child starting after it drops out.
    const SlotCase cases[] = {
        {"one pupil, break by the six-hour rule",
         {dailyChild("A", "07:15", "13:40")},
         EVEN_MONDAY,
         "07:15",
         "13:40",
         30,
         355.0 / 60,
         ""},
        {"lead and lag count toward the threshold",
         {dailyChild("A", "08:00", "13:40", 15, 15)},
         EVEN_MONDAY,
         "07:45",
         "13:55",
         30,
         340.0 / 60,
         ""},
        {"one pupil without break",
         {dailyChild("A", "08:00", "13:40")},
         EVEN_MONDAY,
         "08:00",
         "13:40",
         0,
         340.0 / 60,
         ""},
        {"lead held at midnight",
         {dailyChild("A", "00:05", "03:00", 15, 0)},
         EVEN_MONDAY,
         "00:00",
         "03:00",
         0,
         3.0,
         ""},
        {"lag held at 23:59",
         {dailyChild("A", "20:00", "23:50", 0, 15)},
         EVEN_MONDAY,
         "20:00",
         "23:59",
         0,
         239.0 / 60,
         ""},
        {"two overlapping pupils",
         {dailyChild("A", "08:00", "13:00", 10, 5), dailyChild("B", "12:00", "15:30")},
         EVEN_MONDAY,
         "07:50",
         "15:30",
         30,
         430.0 / 60,
         ""},
        {"two pupils with a long gap",
         {dailyChild("B", "11:00", "14:00"), dailyChild("A", "08:00", "10:00")},
         EVEN_MONDAY,
         "08:00",
         "14:00",
         60,
         5.0,
         ""},
        {"two pupils with a short gap stay one phase",
         {dailyChild("A", "07:00", "11:00"), dailyChild("B", "11:10", "14:00")},
         EVEN_MONDAY,
         "07:00",
         "14:00",
         40,
         380.0 / 60,
         ""},
        {"identical times count once",
         {dailyChild("A", "08:00", "12:00"), dailyChild("B", "08:00", "12:00")},
         EVEN_MONDAY,
         "08:00",
         "12:00",
         0,
         4.0,
         ""},
        {"certificate day ends at the end time, lag applies",
         {dailyChild("A", "08:00", "13:40", 0, 10)},
         CERTIFICATE_DAY,
         "08:00",
         "10:50",
         0,
         170.0 / 60,
         "Zeugnisausgabe"},
        {"certificate day with lead",
         {dailyChild("A", "08:00", "13:40", 10, 0)},
         CERTIFICATE_DAY,
         "07:50",
         "10:40",
         0,
         170.0 / 60,
         "Zeugnisausgabe"},
        {"certificate end time also extends an earlier end",
         {dailyChild("A", "08:00", "09:30")},
         CERTIFICATE_DAY,
         "08:00",
         "10:40",
         0,
         160.0 / 60,
         "Zeugnisausgabe"},
        {"certificate day drops a pupil starting after the end time",
         {dailyChild("A", "11:00", "15:00"), dailyChild("B", "08:00", "12:00")},
         CERTIFICATE_DAY,
         "08:00",
         "10:40",
         0,
         160.0 / 60,
         "Zeugnisausgabe"},
        {"certificate day with two pupils merges by the usual rules",
         {dailyChild("A", "06:00", "12:00"), dailyChild("B", "09:00", "13:00")},
         CERTIFICATE_DAY,
         "06:00",
         "10:40",
         0,
         280.0 / 60,
         "Zeugnisausgabe"},
    };
    // Each case builds fresh state, and scheduleHoursForDate must agree with the slot's hours.
    for (const SlotCase& c : cases) {
        auto resolved = scheduleSlotForDate(stateWithChildren(c.children), c.date);
        ASSERT_TRUE(resolved.has_value()) << c.name;
        EXPECT_EQ(resolved->from, c.from) << c.name;
        EXPECT_EQ(resolved->to, c.to) << c.name;
        EXPECT_EQ(resolved->pauseMinutes, c.pauseMinutes) << c.name;
        // Hours are minute counts divided by 60, such as 355/60, which are not exact in binary,
        // hence the double comparison.
        EXPECT_DOUBLE_EQ(resolved->hours, c.hours) << c.name;
        EXPECT_EQ(resolved->special, c.special) << c.name;
        EXPECT_DOUBLE_EQ(scheduleHoursForDate(stateWithChildren(c.children), c.date), c.hours) << c.name;
    }
}

TEST(Schedule, ChildSlotsAreOrderedAndNamed) {
    Json unnamed = dailyChild("", "08:00", "12:00", 5, 3);
    Json state =
        stateWithChildren({dailyChild("B", "09:00", "10:00"), unnamed, dailyChild("C", "08:00", "09:00")});
    // Child slots sort by start time, then end time, regardless of their listed order.
    auto resolved = scheduleSlotForDate(state, EVEN_MONDAY);
    ASSERT_TRUE(resolved.has_value());
    ASSERT_EQ(resolved->children.size(), 3u);
    EXPECT_EQ(resolved->children[0].childName, "C"); // 08:00-09:00 before 08:00-12:00
    // An empty name yields Kind, and the expected id is child- with nothing after the dash.
    EXPECT_EQ(resolved->children[1].childName, "Kind");
    EXPECT_EQ(resolved->children[1].childId, "child-");
    EXPECT_EQ(resolved->children[1].preLeadMinutes, 5);
    EXPECT_EQ(resolved->children[1].postLeadMinutes, 3);
    EXPECT_EQ(resolved->children[2].childName, "B");
    Json record = toJson(*resolved);
    // toJson writes start as minutes since midnight of the child's own time, 08:00 giving 480
    // without the 5 minutes of lead, while to stays HH:MM text.
    EXPECT_EQ(record["children"][1]["start"], 480);
    EXPECT_EQ(record["children"][1]["to"], "12:00");
}

TEST(Schedule, Conflicts) {
    Json state =
        stateWithChildren({dailyChild("B", "12:00", "15:30"), dailyChild("A", "08:00", "13:00", 10, 5),
                           dailyChild("C", "15:30", "16:00")});
    auto conflicts = scheduleConflictsForDate(state, EVEN_MONDAY);
    ASSERT_EQ(conflicts.size(), 1u); // lead and lag play no part; touching is no overlap
    EXPECT_EQ(conflicts[0].from, "12:00");
    EXPECT_EQ(conflicts[0].to, "13:00");
    // The children of a conflict come out in name order, A before B, though B is listed first.
    EXPECT_EQ(conflicts[0].children, (std::vector<std::string>{"A", "B"}));

    Json same = stateWithChildren({dailyChild("A", "08:00", "12:00"), dailyChild("B", "08:00", "12:00")});
    auto identical = scheduleConflictsForDate(same, EVEN_MONDAY);
    ASSERT_EQ(identical.size(), 1u);
    EXPECT_EQ(identical[0].from, "08:00");
    EXPECT_EQ(identical[0].to, "12:00");

    // One long pupil overlapping two others.
    Json wide = stateWithChildren({dailyChild("A", "08:00", "14:00"), dailyChild("B", "09:00", "10:00"),
                                   dailyChild("C", "11:00", "12:00")});
    // Each overlapping pair is its own conflict: A with B and A with C give two, while B and C
    // never meet.
    EXPECT_EQ(scheduleConflictsForDate(wide, EVEN_MONDAY).size(), 2u);
    EXPECT_TRUE(scheduleConflictsForDate(wide, "2026-09-12").empty()); // Saturday
}

TEST(Schedule, WorkIntervalsAreThePaidPlan) {
    Json state =
        stateWithChildren({dailyChild("A", "08:00", "10:00", 10, 5), dailyChild("B", "11:00", "12:00")});
    // Minutes since midnight with lead and lag applied: A 08:00-10:00 with 10 lead and 5 lag is
    // 470-605, and B 11:00-12:00 is 660-720. The gap between them is not paid.
    EXPECT_EQ(scheduleWorkIntervalsForDate(state, EVEN_MONDAY), (Intervals{{470, 605}, {660, 720}}));
    EXPECT_TRUE(scheduleWorkIntervalsForDate(state, "2026-10-13").empty()); // autumn vacation
}

TEST(Schedule, DaysWithoutPlan) {
    Json state = stateWithChildren({dailyChild("A", "08:00", "12:00")});
    // A contract starting 2026-08-20 leaves earlier dates without a plan; the final check shows
    // the start day itself is planned.
    state["contractPeriods"] = {{{"validFrom", "2026-08-20"}, {"validTo", ""}, {"hoursPerWeek", 27}}};
    const char* dates[] = {
        "2026-09-12", // Saturday
        "2026-09-13", // Sunday
        "2026-10-13", // autumn vacation
        "2027-05-06", // Ascension Day
        "2026-08-13", // before the first contract start
        "2026-08-10", // summer vacation
        "2027-08-19", // after the accounting end
        "2027-08-30", // after the accounting end
        "",           // no date
        "2026-02-30", // no valid date
    };
    for (const char* date : dates) {
        EXPECT_FALSE(scheduleSlotForDate(state, date).has_value()) << date;
        EXPECT_EQ(scheduleHoursForDate(state, date), 0.0) << date;
    }
    EXPECT_TRUE(scheduleSlotForDate(state, "2026-08-20").has_value());
}

TEST(Schedule, EvenAndOddWeeks) {
    Json evenOnly = dailyChild("A", "08:00", "12:00");
    // An empty oddWeek counts as no template, so odd weeks use evenWeek.
    evenOnly["oddWeek"] = Json::object();
    Json state = stateWithChildren({evenOnly});
    EXPECT_EQ(scheduleSlotForDate(state, ODD_MONDAY)->to, "12:00"); // the other week's time

    Json withOddMonday = dailyChild("A", "08:00", "12:00");
    // An oddWeek holding only Mo overrides Monday; other odd days fall back to evenWeek day by
    // day.
    withOddMonday["oddWeek"] = {{"Mo", slot("09:00", "11:00")}};
    state = stateWithChildren({withOddMonday});
    EXPECT_EQ(scheduleSlotForDate(state, ODD_MONDAY)->from, "09:00");
    EXPECT_EQ(scheduleSlotForDate(state, EVEN_MONDAY)->from, "08:00");
    EXPECT_EQ(scheduleSlotForDate(state, "2026-09-22")->from, "08:00"); // odd Tuesday falls back
}

TEST(Schedule, Week53AndWeek1AreBothOdd) {
    Json child = dailyChild("A", "08:00", "12:00");
    child["oddWeek"] = {{"Mo", slot("09:00", "10:00")}};
    Json state = stateWithChildren({child});
    state["vacations"] = Json::array(); // without the Christmas vacation, to reach the weeks
    state["holidays"] = Json::array();
    // Parity follows the ISO week number rather than alternating weekly, so weeks 53 and 1 are
    // both odd back to back.
    EXPECT_EQ(scheduleSlotForDate(state, "2026-12-21")->from, "08:00"); // week 52
    EXPECT_EQ(scheduleSlotForDate(state, "2026-12-28")->from, "09:00"); // week 53
    EXPECT_EQ(scheduleSlotForDate(state, "2027-01-04")->from, "09:00"); // week 1
    EXPECT_EQ(scheduleSlotForDate(state, "2027-01-11")->from, "08:00"); // week 2
}

TEST(Schedule, FirstCoveringPeriodDecides) {
    Json state = state2026();
    Json empty = periodWith({dailyChild("A", "08:00", "08:00")}, "2026-09-01", "2026-09-30");
    state["schedulePeriods"] = {empty, periodWith({dailyChild("B", "08:00", "12:00")})};
    // The first period covering the date decides even when its only slot is an empty 08:00-08:00,
    // so no slot results and the later period is not consulted. From October the first period no
    // longer covers the date.
    EXPECT_FALSE(scheduleSlotForDate(state, EVEN_MONDAY).has_value());
    EXPECT_TRUE(scheduleSlotForDate(state, "2026-10-05").has_value());

    Json undated = periodWith({dailyChild("C", "07:00", "09:00")}, "2026-08-01", "");
    state["schedulePeriods"] = {undated, periodWith({dailyChild("B", "08:00", "12:00")})};
    EXPECT_EQ(scheduleSlotForDate(state, EVEN_MONDAY)->from,
              "08:00"); // a period without validTo is never used
}

TEST(Schedule, LegacyPeriodWithoutChildren) {
    Json state = state2026();
    Json legacy = dailyChild("ignored", "08:00", "14:00");
    Json period = {{"id", "p1"},
                   {"validFrom", "2026-08-01"},
                   {"validTo", "2027-08-31"},
                   {"evenWeek", legacy["evenWeek"]},
                   {"oddWeek", legacy["oddWeek"]},
                   {"preLeadMinutes", 10}};
    state["schedulePeriods"] = {period};
    // Without children the period acts as one child: its templates and lead of 10 turn 08:00 into
    // 07:50. The child gets an id built from the period id and the name Kind 1.
    auto resolved = scheduleSlotForDate(state, EVEN_MONDAY);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->from, "07:50");
    EXPECT_EQ(resolved->children[0].childId, "p1-legacy-child");
    EXPECT_EQ(resolved->children[0].childName, "Kind 1");

    // scheduleChildrenForPeriod exposes the same synthesized child with the period's lead.
    Json children = scheduleChildrenForPeriod(period);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]["preLeadMinutes"], 10);
}

TEST(Schedule, ChildLeadFallsBackToThePeriodOnlyWhenAbsent) {
    Json child = dailyChild("A", "08:00", "12:00");
    // Erasing the key, not setting it to 0, is what lets the period's value apply.
    child.erase("preLeadMinutes");
    Json period = periodWith({child});
    period["preLeadMinutes"] = 12;
    period["postLeadMinutes"] = 9;
    Json state = state2026();
    state["schedulePeriods"] = {period};
    auto resolved = scheduleSlotForDate(state, EVEN_MONDAY);
    EXPECT_EQ(resolved->from, "07:48"); // absent: the period's 12
    EXPECT_EQ(resolved->to, "12:00");   // the child's own 0 wins over the period's 9
}

TEST(Schedule, LeadLagNormalisation) {
    struct Case {
        Json value;
        int minutes;
    };
    // Values round to whole minutes, 7.5 up to 8 and 7.49 down to 7, then clamp to 0..15. Numeric
    // text is read, while empty text, null and other text give 0.
    const Case cases[] = {
        {Json(20), 15}, {Json(-5), 0},    {Json(7.5), 8},   {Json(7.49), 7}, {Json(""), 0},
        {Json(), 0},    {Json("abc"), 0}, {Json("10"), 10}, {Json(0), 0},    {Json(15), 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizeLeadLagMinutes(c.value), c.minutes) << c.value.dump();
    }
    // The result is held within the day: 5 - 15 stops at 0, and 1430 + 15 stops at 1439, which is
    // 23:59.
    EXPECT_EQ(applyScheduleLeadLag(5, 1430, 15, 15), (Interval{0, 1439}));
}

TEST(Schedule, WeekTemplateFallback) {
    Json primary = {{"Mo", slot("10:00", "09:00")}, {"Di", slot("08:00", "12:00")}};
    Json fallback = {{"Mo", slot("07:00", "08:00")}, {"Mi", {{"from", "07:00"}}}};
    // A primary slot ending before it starts, 10:00-09:00, is passed over for the fallback's
    // Monday. A fallback day lacking a to time, and templates that are not objects, give nullptr.
    const Json* monday = scheduleSlotFromWeekTemplates(primary, fallback, "Mo");
    ASSERT_NE(monday, nullptr);
    EXPECT_EQ((*monday)["from"], "07:00");
    EXPECT_EQ((*scheduleSlotFromWeekTemplates(primary, fallback, "Di"))["from"], "08:00");
    EXPECT_EQ(scheduleSlotFromWeekTemplates(primary, fallback, "Mi"), nullptr);
    EXPECT_EQ(scheduleSlotFromWeekTemplates(Json(), Json("x"), "Mo"), nullptr);
}

TEST(Schedule, MalformedPeriodsGiveNoSlot) {
    Json state = state2026();
    for (Json periods :
         {Json("x"), Json::array({42}), Json::array({{{"validFrom", 1}, {"validTo", 2}}}),
          Json::array({{{"validFrom", "2026-08-01"}, {"validTo", "2027-08-31"}, {"children", 5}}})}) {
        // A non-array list, a non-object element, non-text dates and a non-list children field
        // each yield no slot and no conflicts instead of failing.
        state["schedulePeriods"] = periods;
        EXPECT_FALSE(scheduleSlotForDate(state, EVEN_MONDAY).has_value()) << periods.dump();
        EXPECT_TRUE(scheduleConflictsForDate(state, EVEN_MONDAY).empty());
    }
}

} // namespace
} // namespace taktwerk
