/*
 * Tests closing and reopening months, the completeness check on a frozen month snapshot, snapshot
 * repair, and how the overview's running balance and cumulative counters treat closed months.
 * balanceYear builds a small state whose month balances are known by hand. closeMonth stores
 * computeMonth's result under monthSettings.<month>.closedSnapshot. While the month stays closed,
 * computeMonth and computeOverview use that snapshot instead of recomputing. A fixed TODAY and NOW
 * keep every result free of the real clock.
 */
#include "calculations/closedMonths.h"

#include "../fixtures/schoolYearFixture.h"
#include "calculations/catalogues.h"
#include "calculations/month.h"
#include "calculations/overview.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace taktwerk;
using namespace taktwerk::fixture;

namespace {

// The reference day passed to every computation. It lies after the last month of the school year.
constexpr const char* TODAY = "2027-09-30";
// The timestamp that closeMonth writes into closedAt. The tests check it verbatim.
constexpr const char* NOW = "2026-10-02T08:15:00.000Z";

// No contract target: each month's balance is its actual hours less paid plus hours.
// August -2.5 (plus hours paid), September +1.25 (a quarter hour "DB" and one hour of
// substitution), all others 0.
Json balanceYear() {
    Json state = schoolYear2026();
    state["profile"]["vacationDays"] = 0;
    // With an opening balance of 10, August's -2.5 gives 7.5 and September's +1.25 gives 8.75.
    // That 8.75 carries through every later month.
    state["profile"]["openingBalance"] = 10;
    state["contractPeriods"][0]["hoursPerWeek"] = 0;
    state["monthSettings"]["august"] = Json{{"paidPlusHours", 2.5}};
    addEntry(state, entry("2026-09-01", "DB", "08:00", "08:15"));
    // This single "Vertretung" entry is also the one substitution day that the overview's
    // cumulative counter reports for September.
    addEntry(state, entry("2026-09-02", "Vertretung", "08:00", "09:00"));
    return state;
}

// Reads cumulativeSaldo from the first rows of computeOverview. The rows begin with August, so the
// default three rows are August, September and October.
std::vector<double> runningBalances(const Json& state, std::size_t months = 3) {
    Json rows = computeOverview(state, TODAY);
    std::vector<double> balances;
    for (std::size_t i = 0; i < months; ++i) {
        balances.push_back(rows[i]["cumulativeSaldo"].get<double>());
    }
    return balances;
}

// Closes September on a fresh balanceYear and returns the stored snapshot. It serves as the
// complete reference that the damage cases start from.
Json closedSeptemberSnapshot() {
    Json state = balanceYear();
    closeMonth(state, "september", TODAY, NOW);
    return state["monthSettings"]["september"]["closedSnapshot"];
}

} // namespace

TEST(ClosedSnapshot, CompletenessOfComputedAndDamagedSnapshots) {
    const Json snapshot = closedSeptemberSnapshot();
    // The untouched snapshot must pass first, or every damage case below would mean nothing.
    ASSERT_TRUE(closedSnapshotIsComplete(snapshot));
    // A plain computeMonth result also passes. Fields added only by closing are therefore not
    // required.
    EXPECT_TRUE(closedSnapshotIsComplete(computeMonth(balanceYear(), "august", TODAY)));

    struct Damage {
        const char* name;
        std::function<void(Json&)> apply;
        bool complete;
    };
    // Each case edits a copy and states the expected verdict. Most edits make the snapshot
    // incomplete: wrong types, fractions where whole counts belong, negative hours, invalid or
    // out-of-month dates, or removed keys. The last three show what the check tolerates: negative
    // balances, missing header and calendar snapshots, and a non-boolean closed field.
    const Damage damages[] = {
        {"missing planByDate", [](Json& s) { s.erase("planByDate"); }, false},
        {"byAssignment without Übernachtung", [](Json& s) { s["byAssignment"].erase("Übernachtung"); },
         false},
        {"list instead of object", [](Json& s) { s = Json::array({s}); }, false},
        {"empty key", [](Json& s) { s["key"] = ""; }, false},
        {"year as text", [](Json& s) { s["year"] = "2026"; }, false},
        {"fractional month", [](Json& s) { s["month"] = 9.5; }, false},
        {"negative version", [](Json& s) { s["calculationVersion"] = -1; }, false},
        {"negative actual hours", [](Json& s) { s["actualHours"] = -1; }, false},
        {"hours as text", [](Json& s) { s["planHours"] = "5"; }, false},
        {"balance missing", [](Json& s) { s.erase("monthSaldo"); }, false},
        {"fractional day count", [](Json& s) { s["substitutionDays"] = 1.5; }, false},
        {"running balance as text", [](Json& s) { s["cumulativeSaldo"] = "7"; }, false},
        {"weekday 6 in a variant",
         [](Json& s) {
             s["workWeekdayVariants"] = Json::array({Json::array({1, 6})});
         },
         false},
        {"hours variant as text", [](Json& s) { s["contractHoursPerWeekVariants"] = Json::array({"27"}); },
         false},
        {"no dates", [](Json& s) { s["dates"] = Json::array(); }, false},
        {"invalid accounting date", [](Json& s) { s["accountingDates"].push_back("2026-09-31"); }, false},
        {"accounting date outside the month", [](Json& s) { s["accountingDates"].push_back("2026-10-01"); },
         false},
        {"entry without assignment", [](Json& s) { s["entries"][0].erase("assignment"); }, false},
        {"entry with a numeric note", [](Json& s) { s["entries"][0]["note"] = 3; }, false},
        {"entry with negative hours", [](Json& s) { s["entries"][0]["hours"] = -0.5; }, false},
        {"one day credit too few", [](Json& s) { s["dailyCredits"].erase(s["dailyCredits"].size() - 1); },
         false},
        {"day credit without mode", [](Json& s) { s["dailyCredits"][3].erase("mode"); }, false},
        {"day credit with a negative raw value",
         [](Json& s) { s["dailyCredits"][3]["creditedHoursRaw"] = -0.1; }, false},
        {"target without accounting dates",
         [](Json& s) {
             // A nonzero contract target with no accounting dates behind it fails.
             s["contractTargetHours"] = 1;
             s["accountingDates"] = Json::array();
         },
         false},
        {"warning that is no text", [](Json& s) { s["warnings"].push_back(1); }, false},
        {"plan day without hours", [](Json& s) { s["planByDate"]["2026-09-01"].erase("hours"); }, false},
        {"plan day named by no date",
         [](Json& s) {
             // A planByDate key must be a valid date. "x" fails even though it carries an hours
             // field.
             s["planByDate"]["x"] = Json{{"hours", 0}};
         },
         false},
        {"negative extra assignment", [](Json& s) { s["byAssignment"]["Gartenarbeit"] = -1; }, false},
        {"absence counter missing", [](Json& s) { s["absenceDays"].erase("kindKrank"); }, false},
        {"fractional absence counter", [](Json& s) { s["absenceDays"]["krank"] = 0.5; }, false},
        {"negative balance is fine", [](Json& s) { s["monthSaldo"] = -120.5; }, true},
        {"negative running balance is fine", [](Json& s) { s["cumulativeSaldo"] = -3; }, true},
        {"header, calendar and closed play no part",
         [](Json& s) {
             s.erase("headerSnapshot");
             s.erase("calendarSnapshot");
             s["closed"] = "nein";
         },
         true},
    };
    for (const Damage& damage : damages) {
        // Copying the snapshot for each case keeps damages from piling up across cases.
        Json damaged = snapshot;
        damage.apply(damaged);
        EXPECT_EQ(closedSnapshotIsComplete(damaged), damage.complete) << damage.name;
    }
    // Null and plain text are not snapshots at all.
    EXPECT_FALSE(closedSnapshotIsComplete(Json()));
    EXPECT_FALSE(closedSnapshotIsComplete(Json("snapshot")));
}

TEST(ClosedSnapshot, ClosingFreezesAndReopeningThaws) {
    Json state = balanceYear();
    // The header shows that names are trimmed and empty names dropped. "  Kind A " becomes "Kind
    // A" and is joined with ", " to "Kind C".
    state["profile"]["students"] =
        Json::array({Json{{"id", "s1"}, {"name", "  Kind A "}}, Json{{"id", "s2"}, {"name", ""}},
                     Json{{"id", "s3"}, {"name", "Kind C"}}});
    closeMonth(state, "september", TODAY, NOW);
    const Json& settings = state["monthSettings"]["september"];
    EXPECT_EQ(settings["closed"], true);
    EXPECT_EQ(settings["closedAt"], NOW);
    const Json& snapshot = settings["closedSnapshot"];
    EXPECT_EQ(snapshot["closed"], true);
    // 10 opening balance, -2.5 for August and +1.25 for September gives 8.75.
    EXPECT_EQ(snapshot["cumulativeSaldo"], 8.75);
    EXPECT_EQ(
        snapshot["headerSnapshot"].dump(),
        R"({"firstName":"Erika","lastName":"Muster","personnelNumber":"4711","studentNames":"Kind A, Kind C"})");
    // calendarSnapshot copies the fixture's 102 vacation days and its holiday list.
    EXPECT_EQ(snapshot["calendarSnapshot"]["vacations"].size(), 102u);
    EXPECT_EQ(snapshot["calendarSnapshot"]["holidays"], holidays2026());

    // On a closed month, computeMonth returns exactly the stored snapshot.
    const Json frozen = computeMonth(state, "september", TODAY);
    EXPECT_EQ(frozen, snapshot);
    // Later changes of entries, contract and timetable leave the closed month alone.
    state["entries"] = Json::object();
    state["contractPeriods"][0]["hoursPerWeek"] = 40;
    state["schedulePeriods"][0] = schoolYear2026WithPlan()["schedulePeriods"][0];
    EXPECT_EQ(computeMonth(state, "september", TODAY), frozen);

    // Reopening replaces the month's whole settings object. That drops the snapshot and any other
    // setting, and leaves only closed false and an empty closedAt.
    reopenMonth(state, "september");
    EXPECT_EQ(state["monthSettings"]["september"].dump(), R"({"closed":false,"closedAt":""})");
    Json live = computeMonth(state, "september", TODAY);
    EXPECT_EQ(live["closed"], false);
    // After reopening, the live result follows the new 40 hours per week, giving 22 * 8.
    EXPECT_EQ(live["contractTargetHours"], 22 * 8);

    const Json before = balanceYear();
    Json unknown = before;
    // Closing and reopening an unknown month key leaves the state exactly as it was.
    closeMonth(unknown, "smarch", TODAY, NOW);
    reopenMonth(unknown, "smarch");
    EXPECT_EQ(unknown, before);
}

TEST(ClosedSnapshot, RepairRebuildsIncompleteAndKeepsCompleteSnapshots) {
    Json state = balanceYear();
    closeMonth(state, "august", TODAY, NOW);
    closeMonth(state, "september", TODAY, NOW);
    // August: complete but without header, calendar and running balance, and with a
    // figure that a recomputation would change.
    Json& august = state["monthSettings"]["august"]["closedSnapshot"];
    august.erase("headerSnapshot");
    august.erase("calendarSnapshot");
    august.erase("cumulativeSaldo");
    august["actualHours"] = 99;
    // September: incomplete.
    state["monthSettings"]["september"]["closedSnapshot"].erase("planByDate");
    // An incomplete snapshot still leaves the month reported as closed, but the result then
    // carries no running balance.
    EXPECT_EQ(computeMonth(state, "september", TODAY)["closed"], true);
    EXPECT_FALSE(computeMonth(state, "september", TODAY).contains("cumulativeSaldo"));

    // The header is refilled from the profile as it is now, so the changed first name shows that
    // the repair reads current data.
    state["profile"]["firstName"] = "Erik";
    ensureClosedMonthSnapshots(state, TODAY);

    const Json& repairedAugust = state["monthSettings"]["august"]["closedSnapshot"];
    // A complete snapshot keeps its stored figures, even the 99. Only the missing parts are filled
    // in.
    EXPECT_EQ(repairedAugust["actualHours"], 99);
    EXPECT_EQ(repairedAugust["headerSnapshot"]["firstName"], "Erik");
    EXPECT_TRUE(repairedAugust.contains("calendarSnapshot"));
    EXPECT_EQ(repairedAugust["cumulativeSaldo"], 7.5); // August's balance -2.5 from the opening 10

    const Json& repairedSeptember = state["monthSettings"]["september"]["closedSnapshot"];
    EXPECT_TRUE(closedSnapshotIsComplete(repairedSeptember));
    EXPECT_EQ(repairedSeptember["closed"], true);
    // September is rebuilt in full: 7.5 from August plus September's 1.25 gives 8.75.
    EXPECT_EQ(repairedSeptember["cumulativeSaldo"], 8.75);
    EXPECT_EQ(repairedSeptember["headerSnapshot"]["firstName"], "Erik");

    Json damaged = Json::object();
    damaged["monthSettings"] = "x";
    // A monthSettings that is not an object is replaced by an object instead of making the repair
    // fail.
    ensureClosedMonthSnapshots(damaged, TODAY);
    EXPECT_TRUE(damaged["monthSettings"].is_object());
}

TEST(Overview, RunningBalanceWithClosedMonths) {
    Json state = balanceYear();
    EXPECT_EQ(runningBalances(state), (std::vector<double>{7.5, 8.75, 8.75}));
    Json rows = computeOverview(state, TODAY);
    // There are 13 rows, from August through the following August, and the last row has the key
    // "august2".
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[12]["key"], "august2");
    EXPECT_EQ(rows[12]["cumulativeSaldo"], 8.75);
    EXPECT_EQ(rows[1]["cumulativeSubstitutionDays"], 1);

    closeMonth(state, "august", TODAY, NOW);
    state["profile"]["openingBalance"] = 20;
    // Closing August freezes its running balance at 7.5. Raising the opening balance to 20 changes
    // nothing while August stays closed, and later months build on the frozen 7.5.
    EXPECT_EQ(runningBalances(state), (std::vector<double>{7.5, 8.75, 8.75}));
    reopenMonth(state, "august");
    // Once August is reopened, the new opening balance applies: 20 - 2.5 = 17.5.
    EXPECT_EQ(runningBalances(state), (std::vector<double>{17.5, 18.75, 18.75}));

    // An empty opening balance counts as 0, giving -2.5 and -1.25. A negative one is used as
    // given: -4 - 2.5 = -6.5.
    state["profile"]["openingBalance"] = "";
    EXPECT_EQ(runningBalances(state, 2), (std::vector<double>{-2.5, -1.25}));
    state["profile"]["openingBalance"] = -4;
    EXPECT_EQ(runningBalances(state, 2), (std::vector<double>{-6.5, -5.25}));
}

TEST(Overview, CumulativeCountsUseStoredSnapshotValues) {
    Json state = balanceYear();
    closeMonth(state, "august", TODAY, NOW);
    closeMonth(state, "september", TODAY, NOW);
    Json& september = state["monthSettings"]["september"]["closedSnapshot"];
    EXPECT_EQ(september["substitutionDays"], 1);
    // Figures edited inside a stored snapshot are read back by the overview as they stand. The
    // live October "Vertretung" entry adds one day and 2 hours on top: 4 + 1 = 5 and 10.5 + 2 =
    // 12.5.
    september["substitutionDays"] = 4;
    september["substitutionHours"] = 10.5;
    september["studentAbsenceDays"] = 2;
    addEntry(state, entry("2026-10-05", "Vertretung", "08:00", "10:00"));
    Json rows = computeOverview(state, TODAY);
    EXPECT_EQ(rows[1]["cumulativeSubstitutionDays"], 4);
    EXPECT_EQ(rows[1]["cumulativeSubstitutionHours"], 10.5);
    EXPECT_EQ(rows[2]["cumulativeSubstitutionDays"], 5);
    EXPECT_EQ(rows[2]["cumulativeSubstitutionHours"], 12.5);
    // The snapshot's 2 student absence days carry into October's cumulative count.
    EXPECT_EQ(rows[2]["cumulativeStudentAbsenceDays"], 2);
}

// The balance-only path gives what the month results and the overview's last row
// hold: open, closed (frozen, without a frozen running balance, with an unusable
// snapshot), paid-out plus hours, and damaged figures.
TEST(Overview, BalancesAloneEqualTheMonthResultsAndTheLastRow) {
    struct Case {
        const char* name;
        std::function<Json()> state;
        std::optional<double> lastRunningBalance; // when known by hand
    };
    // August is closed before the opening balance changes to 20, so the frozen 7.5 stays and the
    // last balance is 8.75.
    auto closedAugust = [] {
        Json state = balanceYear();
        closeMonth(state, "august", TODAY, NOW);
        state["profile"]["openingBalance"] = 20;
        return state;
    };
    const Case cases[] = {
        {"open months", balanceYear, 8.75},
        {"August closed, opening balance changed afterwards", closedAugust, 8.75},
        {"closed snapshot without a running balance",
         [&] {
             Json state = closedAugust();
             // Without a stored running balance, the frozen value is missing and the new opening
             // balance applies: 20 - 2.5 + 1.25 = 18.75.
             state["monthSettings"]["august"]["closedSnapshot"].erase("cumulativeSaldo");
             return state;
         },
         18.75},
        {"closed without a usable snapshot",
         [] {
             Json state = balanceYear();
             state["monthSettings"]["august"]["closed"] = true;
             // An empty snapshot on a closed month is unusable, so the month is computed live,
             // which gives 8.75.
             state["monthSettings"]["august"]["closedSnapshot"] = Json::object();
             return state;
         },
         8.75},
        {"damaged figures",
         [] {
             Json state = balanceYear();
             // Text opening balance counts as 0, and the unreadable September and October settings
             // are ignored. The result is 0 - 2.5 + 1.25 = -1.25.
             state["profile"]["openingBalance"] = "zehn";
             state["monthSettings"]["september"] = Json{{"paidPlusHours", "x"}};
             state["monthSettings"]["oktober"] = Json::array();
             return state;
         },
         -1.25},
        {"heavy school year", heavySchoolYear2026, std::nullopt},
        {"heavy school year, plus hours paid in an open month",
         [] {
             Json state = heavySchoolYear2026();
             state["monthSettings"]["november"]["paidPlusHours"] = 3.25;
             return state;
         },
         std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Json state = test.state();
        Json rows = computeOverview(state, TODAY);
        // One context is built per state and shared by computeMonthBalance and
        // computeLastRunningBalance. The path that computes balances alone must agree with
        // computeMonth and with the overview.
        AccountingContext context(state);
        for (const MonthRow& month : MONTH_SEQUENCE) {
            MonthBalance alone = computeMonthBalance(context, month.key);
            MonthBalance fromResult = monthBalanceOf(computeMonth(state, month.key, TODAY));
            EXPECT_EQ(alone.monthSaldo, fromResult.monthSaldo) << month.key;
            // NaN marks a missing frozen running balance. NaN never equals itself, so the test
            // compares whether each value is NaN first and compares the numbers only when both are
            // present.
            EXPECT_EQ(std::isnan(alone.frozenRunningBalance), std::isnan(fromResult.frozenRunningBalance))
                << month.key;
            if (!std::isnan(fromResult.frozenRunningBalance)) {
                EXPECT_EQ(alone.frozenRunningBalance, fromResult.frozenRunningBalance) << month.key;
            }
        }
        // The balance-only result must equal the overview's final row. For the heavy-year cases,
        // this is the only check.
        const double last = computeLastRunningBalance(context);
        EXPECT_EQ(last, rows.back()["cumulativeSaldo"].get<double>());
        if (test.lastRunningBalance) {
            EXPECT_EQ(last, *test.lastRunningBalance);
        }
    }
}

TEST(MonthOrder, EarlierOpenAndLaterClosedMonths) {
    Json state = schoolYear2026();
    state["monthSettings"]["august"] = Json{{"closed", true}};
    // August is closed, so only September and October are earlier open months before November.
    EXPECT_EQ(earlierOpenMonthKeys(state, "november"), (std::vector<std::string>{"september", "oktober"}));
    // August has no earlier month, and an unknown key gives an empty list.
    EXPECT_TRUE(earlierOpenMonthKeys(state, "august").empty());
    EXPECT_TRUE(earlierOpenMonthKeys(state, "smarch").empty());

    Json lateContract = schoolYear2026();
    lateContract["contractPeriods"][0]["validFrom"] = "2026-10-01";
    // Months before a contract's start are left out, so only October precedes November.
    EXPECT_EQ(earlierOpenMonthKeys(lateContract, "november"), (std::vector<std::string>{"oktober"}));
    EXPECT_TRUE(earlierOpenMonthKeys(lateContract, "oktober").empty());
    Json noContract = schoolYear2026();
    noContract["contractPeriods"] = Json::array();
    // With no contract periods, no month is left out for lack of a contract, so August and
    // September count.
    EXPECT_EQ(earlierOpenMonthKeys(noContract, "oktober"), (std::vector<std::string>{"august", "september"}));

    state["monthSettings"]["november"] = Json{{"closed", true}};
    state["monthSettings"]["dezember"] = Json{{"closed", "true"}}; // only a real true counts
    // Only November is a later closed month, because December's closed value is text. A closed
    // month with nothing closed after it gives an empty list.
    EXPECT_EQ(laterClosedMonthKeys(state, "oktober"), (std::vector<std::string>{"november"}));
    EXPECT_TRUE(laterClosedMonthKeys(state, "november").empty());
    EXPECT_TRUE(laterClosedMonthKeys(state, "smarch").empty());
}
