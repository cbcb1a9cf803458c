/*
 * Tests copySchedulePeriodsToYear, which clones schedule periods into another school year with ids
 * from an injected generator. It also tests nextDateAfterPeriods, which picks the start date for a
 * following period. A copy must leave its input untouched and shift every date by the same number
 * of years. It must also fill defaults for missing fields and children, and turn an empty or null
 * list into one blank period. The counter generator makes the issued ids predictable, so the tests
 * can check that each period and child received a distinct new id.
 */
#include "calculations/scheduleCopy.h"

#include "calendarFixture.h"

#include <gtest/gtest.h>
#include <set>

namespace taktwerk {
namespace {

// Numbered identifiers, so that tests can see every id is new.
IdGenerator counter() {
    // The count sits in a shared_ptr so every copy of the returned callable advances the same
    // sequence.
    auto next = std::make_shared<int>(0);
    return [next] { return "id-" + std::to_string(++*next); };
}

TEST(ScheduleCopy, ShiftsDatesIntoTheTargetYear) {
    Json child = testing::dailyChild("A", "08:00", "12:00", 20, Json());
    child["studentId"] = "student-1";
    Json first = testing::periodWith({child}, "2026-08-01", "2027-01-31");
    first["custom"] = "kept";
    Json second =
        testing::periodWith({testing::dailyChild("B", "09:00", "10:00")}, "2027-02-01", "2027-07-31");
    // Set on the period only, so the copy must not push it into the child that already carries its
    // own value.
    second["postLeadMinutes"] = 4;
    Json periods = {first, second};
    Json original = periods;

    // The target year names where the first period starts: 2026-08-01 moves to 2028-08-01. Every
    // other date moves by the same two years, so 2027-02-01 becomes 2029-02-01.
    Json copies = copySchedulePeriodsToYear(periods, 2028, counter());
    EXPECT_EQ(periods, original);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]["validFrom"], "2028-08-01");
    EXPECT_EQ(copies[0]["validTo"], "2029-01-31");
    EXPECT_EQ(copies[1]["validFrom"], "2029-02-01");
    EXPECT_EQ(copies[1]["validTo"], "2029-07-31");
    // Unknown fields such as custom survive, and a missing label is filled with Stundenplan 1.
    EXPECT_EQ(copies[0]["custom"], "kept");
    EXPECT_EQ(copies[0]["label"], "Stundenplan 1");

    const Json& copiedChild = copies[0]["children"][0];
    EXPECT_EQ(copiedChild["studentId"], "student-1");
    // The child's lead of 20 comes back clamped to 15, and its null lag becomes 0.
    EXPECT_EQ(copiedChild["preLeadMinutes"], 15);
    EXPECT_EQ(copiedChild["postLeadMinutes"], 0);
    EXPECT_EQ(copiedChild["evenWeek"], child["evenWeek"]);
    EXPECT_EQ(copies[1]["children"][0]["postLeadMinutes"], 0); // the child's own 0 wins

    std::set<std::string> ids;
    for (const Json& period : copies) {
        ids.insert(period["id"].get<std::string>());
        for (const Json& copied : period["children"]) {
            ids.insert(copied["id"].get<std::string>());
        }
    }
    // Two periods with one child each consume exactly four ids, so no input id is reused.
    EXPECT_EQ(ids, (std::set<std::string>{"id-1", "id-2", "id-3", "id-4"}));
}

TEST(ScheduleCopy, LeapDayIsHeldToTheMonthEnd) {
    Json periods = {
        testing::periodWith({testing::dailyChild("A", "08:00", "12:00")}, "2027-08-01", "2028-02-29")};
    Json copies = copySchedulePeriodsToYear(periods, 2028, counter());
    EXPECT_EQ(copies[0]["validFrom"], "2028-08-01");
    // A 29 February end becomes the 28th when the target year has no leap day. Copying that result
    // onward keeps the 28th even in a leap year.
    EXPECT_EQ(copies[0]["validTo"], "2029-02-28");
    Json back = copySchedulePeriodsToYear(copies, 2031, counter()); // 2032 is a leap year again
    EXPECT_EQ(back[0]["validTo"], "2032-02-28");
}

TEST(ScheduleCopy, LegacyPeriodGetsAnExplicitChild) {
    Json week = {{"Mo", testing::slot("08:00", "12:00")}};
    Json periods = {{{"id", "old"},
                     {"validFrom", "2026-08-01"},
                     {"validTo", "2027-07-31"},
                     {"evenWeek", week},
                     {"preLeadMinutes", 7}}};
    // A period with week templates but no children list becomes one child named Kind 1. That child
    // carries the period's evenWeek, an empty oddWeek and the period's lead, with lag defaulting
    // to 0.
    Json copies = copySchedulePeriodsToYear(periods, 2027, counter());
    ASSERT_EQ(copies[0]["children"].size(), 1u);
    const Json& child = copies[0]["children"][0];
    EXPECT_EQ(child["name"], "Kind 1");
    EXPECT_EQ(child["evenWeek"], week);
    EXPECT_EQ(child["oddWeek"], Json::object());
    EXPECT_EQ(child["preLeadMinutes"], 7);
    EXPECT_EQ(child["postLeadMinutes"], 0);
}

TEST(ScheduleCopy, WithoutDatesNothingIsShifted) {
    Json periods = {{{"id", "p"}, {"validFrom", "2026-02-30x"}, {"children", Json::array()}}};
    Json copies = copySchedulePeriodsToYear(periods, 2030, counter());
    // A validFrom that is no real date is copied as it stands, and a missing validTo comes back as
    // empty text.
    EXPECT_EQ(copies[0]["validFrom"], "2026-02-30x");
    EXPECT_EQ(copies[0]["validTo"], "");
}

TEST(ScheduleCopy, EmptyListGivesABlankPeriod) {
    for (Json empty : {Json::array(), Json()}) {
        // An empty array and null both yield one default period with one child. Its span runs from
        // 1 August of the target year to 31 August of the next, thirteen months.
        Json copies = copySchedulePeriodsToYear(empty, 2031, counter());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0]["label"], "Stundenplan 1");
        EXPECT_EQ(copies[0]["validFrom"], "2031-08-01");
        EXPECT_EQ(copies[0]["validTo"], "2032-08-31");
        ASSERT_EQ(copies[0]["children"].size(), 1u);
        EXPECT_EQ(copies[0]["children"][0]["name"], "Kind 1");
    }
}

TEST(ScheduleCopy, NextDateAfterPeriods) {
    auto periodOf = [](const char* from, const char* to) {
        return Json{{"validFrom", from}, {"validTo", to}};
    };
    struct Case {
        const char* name;
        Json periods;
        const char* fallback;
        const char* latestAllowed;
        const char* expected;
    };
    // The result is the day after the latest validTo. It is empty when any period is open-ended,
    // when that day would pass latestAllowed, or when the latest end is no date. Without any dated
    // end the fallback is returned, and an empty latestAllowed sets no limit. For example, an end
    // of 2027-08-31 against a limit of 2027-08-31 gives 2027-09-01, which is past the limit, hence
    // empty.
    const Case cases[] = {
        {"day after the latest end",
         {periodOf("2026-08-13", "2026-09-30"), periodOf("2026-10-01", "2027-01-31")},
         "2026-08-13",
         "2027-08-31",
         "2027-02-01"},
        {"open period",
         {periodOf("2026-08-13", "2026-09-30"), periodOf("2026-10-01", "")},
         "2026-08-13",
         "2027-08-31",
         ""},
        {"ends on the latest allowed date",
         {periodOf("2026-08-13", "2027-08-31")},
         "2026-08-13",
         "2027-08-31",
         ""},
        {"no dated period", {periodOf("", "")}, "2026-08-13", "2027-08-31", "2026-08-13"},
        {"empty list", Json::array(), "2026-08-01", "", "2026-08-01"},
        {"only an end", {periodOf("", "2026-12-31")}, "", "", "2027-01-01"},
        {"latest end is no date", {periodOf("", "irgendwann")}, "2026-08-01", "", ""},
        {"without latest allowed", {periodOf("2026-08-01", "2027-08-31")}, "", "", "2027-09-01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextDateAfterPeriods(c.periods, c.fallback, c.latestAllowed), c.expected) << c.name;
    }
}

} // namespace
} // namespace taktwerk
