/*
 * Checks the accounting window of a school year on the state2026 fixture: the first school day,
 * the accounting end, the end of the summer vacation, which dates of a month count, how a contract
 * start trims them, why an entry date is excluded, how dates group into blocks, and month end
 * dates. Each case starts from a fresh fixture state and changes only what it needs.
 */
#include "calculations/accountingWindow.h"

#include "calendarFixture.h"

#include <gtest/gtest.h>

namespace taktwerk {
namespace {

using testing::state2026;

TEST(AccountingWindow, SchoolYear2026WithTheBuiltInCalendar) {
    Json state = state2026();
    // The first school day is the day after the fixture's summer vacation of 1 to 12 August, so 13
    // August.
    EXPECT_EQ(firstSchoolDayForSchoolYear(state), "2026-08-13");
    // The accounting end is the last day of the 2027 summer vacation range, 8 July to 18 August.
    EXPECT_EQ(schoolYearAccountingEnd(state), "2027-08-18");
    EXPECT_EQ(summerVacationEnd(state, 2026), "2026-08-12");

    auto august = getAccountingDates(state, getMonthMeta(state, "august"));
    ASSERT_FALSE(august.empty());
    EXPECT_EQ(august.front(), "2026-08-13");
    EXPECT_EQ(august.back(), "2026-08-31");
    // "august2" is the second August of the school year, in 2027, and it stops at the accounting
    // end on the 18th.
    auto lastAugust = getAccountingDates(state, getMonthMeta(state, "august2"));
    ASSERT_FALSE(lastAugust.empty());
    EXPECT_EQ(lastAugust.front(), "2027-08-02");
    EXPECT_EQ(lastAugust.back(), "2027-08-18");
}

TEST(AccountingWindow, HolidaysAreNoAccountingDatesButVacationWeekdaysAre) {
    Json state = state2026();
    auto december = getAccountingDates(state, getMonthMeta(state, "dezember"));
    auto has = [&](const std::string& date) {
        return std::find(december.begin(), december.end(), date) != december.end();
    };
    // 24 December is a weekday but appears in the holiday list. 28 December lies inside the
    // vacation range but is no holiday, so it counts.
    EXPECT_FALSE(has("2026-12-24")); // Thursday, holiday
    EXPECT_FALSE(has("2026-12-25"));
    EXPECT_TRUE(has("2026-12-28"));  // Monday in the Christmas vacation
    EXPECT_FALSE(has("2026-12-27")); // Sunday
    auto october = getAccountingDates(state, getMonthMeta(state, "oktober"));
    EXPECT_NE(std::find(october.begin(), october.end(), "2026-10-13"), october.end()); // autumn vacation
    // October 2026 has 22 weekdays, and both holidays, 3 and 31 October, fall on Saturdays, so all
    // 22 count.
    EXPECT_EQ(october.size(), 22u);
}

TEST(AccountingWindow, WithoutVacationCalendar) {
    Json state = state2026();
    state["vacations"] = Json::array();
    // Without a vacation calendar, the window falls back to 1 September to 31 August.
    EXPECT_EQ(firstSchoolDayForSchoolYear(state), "2026-09-01");
    EXPECT_EQ(schoolYearAccountingEnd(state), "2027-08-31");
    // With the window starting in September, the first August has no accounting dates.
    EXPECT_TRUE(getAccountingDates(state, getMonthMeta(state, "august")).empty());

    state["schoolYearStart"] = 2030; // 2030-09-01 is a Sunday
    state["holidays"] = Json::array();
    // With the holidays cleared as well, the first school day moves from Sunday 1 September to
    // Monday the 2nd.
    EXPECT_EQ(firstSchoolDayForSchoolYear(state), "2030-09-02");
}

TEST(AccountingWindow, ContractStartLimitsTheAccountingDates) {
    Json state = state2026();
    state["contractPeriods"] = {{{"validFrom", "2026-09-16"}, {"validTo", ""}, {"hoursPerWeek", 27}}};
    auto september = getAccountingDates(state, getMonthMeta(state, "september"));
    ASSERT_FALSE(september.empty());
    // A contract starting on 16 September moves the first September accounting date to that day.
    EXPECT_EQ(september.front(), "2026-09-16");
    EXPECT_EQ(firstContractStartDate(state), "2026-09-16");
    EXPECT_TRUE(isBeforeFirstContractStart(state, "2026-09-15"));
    EXPECT_FALSE(isBeforeFirstContractStart(state, "2026-09-16"));
}

TEST(AccountingWindow, ExclusionReasons) {
    Json state = state2026();
    state["contractPeriods"] = {{{"validFrom", "2026-09-01"}, {"validTo", ""}, {"hoursPerWeek", 27}}};
    struct Case {
        const char* date;
        const char* reason;
    };
    const Case cases[] = {
        {"", ""},
        {"2026-07-31", "outside-school-year"},
        {"2027-08-19", "outside-school-year"}, // after the accounting end, still in the school year
        {"2026-08-20", "before-contract"},
        {"2026-09-01", ""},
        {"2027-08-18", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entryAccountingExclusionReason(state, c.date), c.reason) << c.date;
    }
    EXPECT_FALSE(isWithinAccountingSchoolYear(state, ""));
}

TEST(AccountingWindow, ContiguousDatesFormVacationBlocks) {
    // The range 12 to 24 October includes weekends and still forms one block.
    auto blocks = groupContiguousDates(testing::daysOfRanges({{"2026-10-12", "2026-10-24"}}));
    EXPECT_EQ(blocks.size(), 1u);
    // Dates 4 days apart split into two blocks, while dates 3 days apart, Friday to Monday, stay
    // in one.
    EXPECT_EQ(groupContiguousDates(std::vector<std::string>{"2027-05-07", "2027-05-11"}).size(), 2u);
    EXPECT_EQ(groupContiguousDates(std::vector<std::string>{"2027-05-07", "2027-05-10"}).size(), 1u);
    // Unsorted, repeated and invalid dates.
    auto mixed = groupContiguousDates(Json{"2026-10-14", "x", "2026-10-12", "2026-10-12", "2026-12-01"});
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0], (std::vector<std::string>{"2026-10-12", "2026-10-14"}));
    // A Json value that is not an array yields no blocks.
    EXPECT_TRUE(groupContiguousDates(Json("2026-10-12")).empty());
}

TEST(AccountingWindow, SummerVacationEndTakesTheLongestBlock) {
    Json state = state2026();
    state["vacations"] =
        testing::daysOfRanges({{"2027-06-01", "2027-06-20"}, // longer, but starts before the window
                               {"2027-07-01", "2027-07-05"},
                               {"2027-07-20", "2027-07-24"},
                               {"2027-08-10", "2027-08-12"}});
    // Two blocks of five days: the earlier one wins.
    EXPECT_EQ(summerVacationEnd(state, 2027), "2027-07-05");
    // 2028 has no vacation days in the fixture, so the result falls back to 31 August of that
    // year.
    EXPECT_EQ(summerVacationEnd(state, 2028), "2028-08-31");
}

TEST(AccountingWindow, MonthEnd) {
    Json state = state2026();
    // 2027 is no leap year, so February ends on the 28th.
    EXPECT_EQ(monthEndDate(state, "februar"), "2027-02-28");
    EXPECT_EQ(monthEndDate(state, "august2"), "2027-08-31");
}

} // namespace
} // namespace taktwerk
