/*
 * Tests how contract periods in state["contractPeriods"] set the weekly hours, daily hours and
 * work weekdays for a date, and how the profile fills in when no period applies. The tests show
 * that an empty validTo makes a period open-ended. They also show that the first covering period
 * in list order wins, and that a date in a gap takes an earlier period that has ended.
 */
#include "calculations/contracts.h"

#include "calendarFixture.h"

#include <gtest/gtest.h>

namespace taktwerk {
namespace {

using testing::state2026;

// The default empty weekday list makes the profile's weekdays apply. The id is simply the start
// date.
Json period(const std::string& from, const std::string& to, Json hours, Json weekdays = Json::array()) {
    return {{"id", from},    {"label", "Vertrag"},    {"validFrom", from},
            {"validTo", to}, {"hoursPerWeek", hours}, {"workWeekdays", weekdays}};
}

TEST(Contracts, HoursFollowTheCoveringPeriod) {
    Json state = state2026();
    state["contractPeriods"] = {period("2026-08-14", "2026-09-30", 29.25), period("2026-10-01", "", 27)};
    struct Case {
        const char* date;
        double weekly;
        double daily;
    };
    // Daily hours are weekly hours over the five default weekdays: 29.25 / 5 = 5.85 and 27 / 5 =
    // 5.4. The open-ended period still covers 2030. The day before the first start has no period
    // at all and gets 0.
    const Case cases[] = {
        {"2026-09-30", 29.25, 5.85},
        {"2026-10-01", 27, 5.4},
        {"2030-01-01", 27, 5.4},
        {"2026-08-13", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(contractHoursForDate(state, c.date), c.weekly) << c.date;
        EXPECT_DOUBLE_EQ(dailyContractHours(state, c.date), c.daily) << c.date;
    }
    // Without a date the profile's hours apply.
    EXPECT_EQ(contractHoursForDate(state), 27);
    EXPECT_TRUE(hasAnyContractPeriod(state));
}

TEST(Contracts, WithoutStartedPeriodsTheProfileHoursApply) {
    Json state = state2026();
    // Profile hours given as text "19.5" are read as a number. A period with no validFrom does not
    // count as started, so the profile applies.
    state["profile"]["contractHours"] = "19.5";
    state["contractPeriods"] = {period("", "2026-12-31", 40)};
    EXPECT_FALSE(hasAnyContractPeriod(state));
    EXPECT_EQ(contractHoursForDate(state, "2026-09-01"), 19.5);
    // Negative profile hours give 0.
    state["profile"]["contractHours"] = -4;
    EXPECT_EQ(contractHoursForDate(state, "2026-09-01"), 0);
}

TEST(Contracts, GapTakesTheEndedPeriod) {
    Json state = state2026();
    // Both periods miss 2027-01-15. The ended period, listed second, supplies 20 hours over Monday
    // to Wednesday, which is 20 / 3 per day, and that Friday is not a workday.
    state["contractPeriods"] = {period("2027-02-01", "", 30, {1, 2, 3, 4, 5}),
                                period("2026-08-01", "2026-12-31", 20, {1, 2, 3})};
    EXPECT_EQ(contractHoursForDate(state, "2027-01-15"), 20);
    EXPECT_EQ(regularWorkweekDays(state, "2027-01-15"), (std::vector<int>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(dailyContractHours(state, "2027-01-15"), 20.0 / 3.0);
    EXPECT_FALSE(isRegularWorkday(state, "2027-01-15")); // a Friday
    EXPECT_TRUE(isRegularWorkday(state, "2027-01-13"));  // a Wednesday
    // exactContractPeriodForDate reports only a covering period. contractPeriodForDate also falls
    // back to the earlier ended one.
    EXPECT_EQ(exactContractPeriodForDate(state, "2027-01-15"), nullptr);
    ASSERT_NE(contractPeriodForDate(state, "2027-01-15"), nullptr);
    EXPECT_EQ((*contractPeriodForDate(state, "2027-01-15"))["validFrom"], "2026-08-01");
}

TEST(Contracts, NearestEarlierPeriodHasTheLatestStart) {
    // The cases show which periods count. Only periods that have a start and have ended before the
    // date take part, and the latest start among them wins. That gives 10 for 2026-11-05, and 30
    // for 2026-09-10, where the two periods covering that date are passed over. For 2026-08-10
    // nothing qualifies.
    Json periods = {period("2026-09-01", "2026-09-30", 10), period("2026-08-01", "2026-10-31", 20),
                    period("2026-08-15", "2026-08-20", 30), period("", "2026-08-02", 40)};
    const Json* nearest = nearestContractPeriod(periods, "2026-11-05");
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ((*nearest)["hoursPerWeek"], 10);
    nearest = nearestContractPeriod(periods, "2026-09-10");
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ((*nearest)["hoursPerWeek"], 30);
    EXPECT_EQ(nearestContractPeriod(periods, "2026-08-10"), nullptr); // no look forward
}

TEST(Contracts, FirstCoveringPeriodInListOrderWins) {
    Json state = state2026();
    // Both periods cover 2026-09-15, and the first one listed wins over the open-ended one.
    state["contractPeriods"] = {period("2026-09-01", "2026-09-30", 10), period("2026-08-01", "", 20)};
    EXPECT_EQ(contractHoursForDate(state, "2026-09-15"), 10);
    EXPECT_EQ(contractHoursForDate(state, "2026-10-15"), 20);
}

TEST(Contracts, ReversedPeriodCoversNoDate) {
    Json reversed = period("2026-10-01", "2026-09-01", 10);
    EXPECT_FALSE(contractPeriodCoversDate(reversed, "2026-09-15"));
    EXPECT_FALSE(contractPeriodCoversDate(reversed, "2026-10-01"));
    EXPECT_TRUE(contractPeriodCoversDate(period("2026-10-01", "", 10), "9999-12-31"));
    // An open end is reported as "9999-12-31", so even the last valid date is covered.
    EXPECT_EQ(contractPeriodEndDate(period("2026-10-01", "", 10)), "9999-12-31");
}

TEST(Contracts, WeekdayListsFallBackToTheProfile) {
    Json state = state2026();
    state["contractPeriods"] = {period("2026-08-01", "", 20)};
    // Profile weekdays are sorted, so {4, 2} becomes {2, 4}, and their count gives the days per
    // week.
    state["profile"]["workWeekdays"] = {4, 2};
    EXPECT_EQ(regularWorkweekDays(state, "2026-09-01"), (std::vector<int>{2, 4}));
    EXPECT_EQ(workDaysPerWeek(state, "2026-09-01"), 2);

    state["profile"]["workWeekdays"] = Json::array();
    // With no weekday list, a workDays value that is empty, 5, non-numeric or 0 keeps Monday to
    // Friday and raises no missing flag. The next test shows that 4 behaves differently.
    for (Json workDays : {Json(""), Json(5), Json("x"), Json(0)}) {
        state["profile"]["workDays"] = workDays;
        EXPECT_EQ(regularWorkweekDays(state, "2026-09-01"), (std::vector<int>{1, 2, 3, 4, 5}))
            << workDays.dump();
        EXPECT_FALSE(workdayConfigurationMissing(state));
    }
}

TEST(Contracts, DeclaredWorkDaysWithoutWeekdaysMakeNoWorkday) {
    Json state = state2026();
    state["profile"]["workDays"] = 4;
    state["profile"]["contractHours"] = 20;
    EXPECT_TRUE(regularWorkweekDays(state, "2026-09-01").empty());
    EXPECT_FALSE(isRegularWorkday(state, "2026-09-01"));
    EXPECT_TRUE(workdayConfigurationMissing(state));
    // Days per week still come from workDays, so the daily hours are 20 / 4 = 5 even though no
    // weekday is regular.
    EXPECT_EQ(workDaysPerWeek(state, "2026-09-01"), 4);
    EXPECT_EQ(dailyContractHours(state, "2026-09-01"), 5);
    // A contract period's weekdays do not satisfy the profile check.
    state["contractPeriods"] = {period("2026-08-01", "", 20, {1, 2, 3, 4})};
    EXPECT_TRUE(workdayConfigurationMissing(state));
    // The period's weekdays still make the Tuesday a regular workday.
    EXPECT_TRUE(isRegularWorkday(state, "2026-09-01"));
}

TEST(Contracts, WeekdayListNormalisation) {
    // The list keeps only whole weekdays 1 to 5. It drops 0, 6, 2.5, "x" and null, removes the
    // duplicate 3 and sorts, giving {1, 3, 5}.
    EXPECT_EQ(normalizeWeekdayList({5, "3", 3, 0, 6, 2.5, "x", 1, nullptr}), (std::vector<int>{1, 3, 5}));
    // Input that is not an array, even comma-separated text, gives an empty list.
    EXPECT_TRUE(normalizeWeekdayList("1,2").empty());
}

} // namespace
} // namespace taktwerk
