// The forecast of the school year's balance: the future worked as planned, the
// past and the closed months as they are, and nothing stored.
#include "calculations/rules/forecast.h"

#include "../fixtures/schoolYearFixture.h"
#include "calculations/closedMonths.h"
#include "calculations/overview.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using namespace taktwerk::fixture;

namespace {

// Collects matching entries from every month list under entries, because an entry's list need not
// match its date; the date is compared as JSON, so non-text dates never match.
std::vector<Json> entriesOn(const Json& state, const std::string& date) {
    std::vector<Json> found;
    for (const auto& [key, list] : state["entries"].items()) {
        for (const Json& record : list) {
            if (record["date"] == date) {
                found.push_back(record);
            }
        }
    }
    return found;
}

} // namespace

TEST(Forecast, WithNoAccountingDateLeftItIsTheLastRunningBalance) {
    Json state = schoolYear2026WithPlan();
    addEntry(state, boundEntry("2026-09-14", "08:00", "13:40", 340.0 / 60));
    // The copy is kept to show that forecasting leaves its input unchanged.
    const Json before = state;
    // Today lies after the school year, so no date is left to fill. The forecast then equals the
    // last running balance, which is the overview's final cumulativeSaldo.
    SchoolYearForecast forecast = forecastSchoolYear(state, "2027-09-30");
    EXPECT_EQ(state, before) << "the record stays as it is";
    EXPECT_DOUBLE_EQ(forecast.plannedBalance, forecast.lastRunningBalance);
    Json overview = computeOverview(state, "2027-09-30");
    EXPECT_DOUBLE_EQ(forecast.lastRunningBalance, overview.back()["cumulativeSaldo"].get<double>());
}

TEST(Forecast, CountsTheFutureAsWorkedAndKeepsWhatIsThere) {
    Json state = schoolYear2026WithPlan();
    // The past: one day worked, one not. The future: a manual entry and a sick day.
    addEntry(state, boundEntry("2026-09-14", "08:00", "13:40", 340.0 / 60));
    addEntry(state, entry("2026-10-05", "Schulassistenz", "07:30", "12:00"));
    addEntry(state, entry("2026-10-06", "Krank"));
    const Json before = state;

    // With today at 30 September 2026, days up to today stay as recorded and 5 and 6 October keep
    // their single entries. Later school days without entries each get one planned Schulassistenz
    // entry.
    Json planned = plannedSchoolYearState(state, "2026-09-30");
    EXPECT_EQ(state, before) << "the record stays as it is";
    EXPECT_TRUE(entriesOn(planned, "2026-09-15").empty()) << "days up to today are not filled";
    ASSERT_EQ(entriesOn(planned, "2026-10-05").size(), 1u) << "the manual entry is not doubled";
    EXPECT_EQ(entriesOn(planned, "2026-10-05")[0]["from"], "07:30");
    ASSERT_EQ(entriesOn(planned, "2026-10-06").size(), 1u);
    EXPECT_EQ(entriesOn(planned, "2026-10-06")[0]["assignment"], "Krank");
    ASSERT_EQ(entriesOn(planned, "2026-10-07").size(), 1u) << "a future school day is worked as planned";
    EXPECT_EQ(entriesOn(planned, "2026-10-07")[0]["assignment"], "Schulassistenz");
    EXPECT_EQ(entriesOn(planned, "2026-10-12")[0]["assignment"], "Urlaub")
        << "the works-agreement leave is taken";

    SchoolYearForecast forecast = forecastSchoolYear(state, "2026-09-30");
    EXPECT_GT(forecast.plannedBalance, forecast.lastRunningBalance + 500)
        << "the overview counts the future as not worked, the forecast as worked";
}

TEST(Forecast, LeavesClosedMonthsAsTheyAre) {
    Json state = schoolYear2026WithPlan();
    // Closes August with a close date and a timestamp; its settings are then expected unchanged
    // after planning.
    closeMonth(state, "august", "2026-09-01", "2026-09-01T08:00:00.000Z");
    const Json closed = state["monthSettings"]["august"];
    // Closed, yet its days lie after "today": they still get nothing.
    Json planned = plannedSchoolYearState(state, "2026-07-31");
    EXPECT_EQ(planned["monthSettings"]["august"], closed);
    EXPECT_TRUE(entriesOn(planned, "2026-08-14").empty());
    // September is not closed and is filled as usual, so the empty 14 August comes from the
    // closure and not from the date.
    EXPECT_FALSE(entriesOn(planned, "2026-09-14").empty());
}
