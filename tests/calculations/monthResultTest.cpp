/*
 * Checks computeMonth, the per-month result built from a school-year record: targets, member
 * order, balance with paid plus hours, plan and absence figures, placement of entries by their
 * date, and robustness. Most tests compute as of TODAY, after the school year, and compare against
 * values derived from the fixture's 5.4 contract hours per accounting date and its timetable.
 * Seeded random tests check invariants over generated or damaged records. Other tests require
 * computeMonthWarnings and AccountingContext::monthEntries over one shared context to match
 * computeMonth and normalizeEntriesForSchoolYear.
 */
#include "../fixtures/schoolYearFixture.h"
#include "calculations/calculationVersion.h"
#include "calculations/catalogues.h"
#include "calculations/month.h"
#include "calculations/numbers.h"
#include "calculations/schoolYearMonths.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace taktwerk;
using namespace taktwerk::fixture;

namespace {

// A today after the whole school year, so every month is computed as past.
constexpr const char* TODAY = "2027-09-30";

} // namespace

TEST(MonthResult, ContractTargetsOfSchoolYear2026) {
    const Json state = schoolYear2026();
    struct Case {
        const char* key;
        double target;
        std::size_t accountingDates;
        const char* firstAccountingDate;
    };
    // Targets are accounting dates times 5.4: 13 × 5.4 = 70.2 for August and 22 × 5.4 = 118.8 for
    // September and October. Without entries the saldo is the negated target.
    for (const Case& testCase :
         {Case{"august", 70.2, 13, "2026-08-13"}, Case{"september", 118.8, 22, "2026-09-01"},
          Case{"oktober", 118.8, 22, "2026-10-01"}}) {
        Json month = computeMonth(state, testCase.key, TODAY);
        EXPECT_DOUBLE_EQ(month["contractTargetHours"].get<double>(), testCase.target) << testCase.key;
        EXPECT_DOUBLE_EQ(month["targetHours"].get<double>(), testCase.target) << testCase.key;
        EXPECT_DOUBLE_EQ(month["actualHours"].get<double>(), 0.0) << testCase.key;
        EXPECT_DOUBLE_EQ(month["monthSaldo"].get<double>(), -testCase.target) << testCase.key;
        ASSERT_EQ(month["accountingDates"].size(), testCase.accountingDates) << testCase.key;
        EXPECT_EQ(month["accountingDates"][0], testCase.firstAccountingDate) << testCase.key;
    }
}

TEST(MonthResult, MembersInTheDocumentedOrder) {
    Json month = computeMonth(schoolYear2026(), "august2", TODAY);
    std::vector<std::string> keys;
    // Keys are read in iteration order, so the test fixes the order of the members, not only their
    // set.
    for (auto it = month.begin(); it != month.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "key",
                        "label",
                        "year",
                        "month",
                        "dates",
                        "accountingDates",
                        "entries",
                        "dailyCredits",
                        "planByDate",
                        "contractHoursPerWeek",
                        "contractHoursPerWeekVariants",
                        "workWeekdays",
                        "workWeekdayVariants",
                        "calculationVersion",
                        "contractTargetHours",
                        "schedulePlanHours",
                        "plannedAbsenceHours",
                        "planHours",
                        "targetHours",
                        "actualHours",
                        "paidPlusHours",
                        "monthSaldo",
                        "closed",
                        "byAssignment",
                        "absenceDays",
                        "studentAbsenceDays",
                        "planActualDifferenceHours",
                        "studentAbsenceHours",
                        "substitutionDays",
                        "substitutionHours",
                        "warnings",
                    }));
    EXPECT_EQ(month["label"], "August 2027");
    EXPECT_EQ(month["calculationVersion"], CURRENT_CALCULATION_VERSION);
    // dates, dailyCredits and planByDate hold one item per calendar day, while accountingDates
    // stops earlier.
    EXPECT_EQ(month["dates"].size(), 31u);
    EXPECT_EQ(month["dailyCredits"].size(), 31u);
    EXPECT_EQ(month["planByDate"].size(), 31u);
    EXPECT_EQ(month["byAssignment"].size(), ASSIGNMENTS.size());
    // Accounting ends with the summer vacation on 2027-08-18.
    EXPECT_EQ(month["accountingDates"].back(), "2027-08-18");
}

TEST(MonthResult, BalanceWithPaidPlusHours) {
    Json state = schoolYear2026();
    Json empty = computeMonth(state, "november", TODAY);
    // 21 accounting dates × 5.4 = 113.4.
    EXPECT_EQ(empty["accountingDates"].size(), 21u);
    EXPECT_EQ(empty["contractTargetHours"], 113.4);
    EXPECT_EQ(empty["monthSaldo"], -113.4);

    // Ten class trips without times at 12 hours each give 120; the saldo is 120 - 113.4 - 5 paid
    // plus hours = 1.6.
    for (const char* date : {"2026-11-02", "2026-11-03", "2026-11-04", "2026-11-05", "2026-11-06",
                             "2026-11-09", "2026-11-10", "2026-11-11", "2026-11-12", "2026-11-13"}) {
        addEntry(state, entry(date, "Klassenfahrt"));
    }
    state["monthSettings"]["november"] = Json{{"paidPlusHours", 5}};
    Json month = computeMonth(state, "november", TODAY);
    EXPECT_EQ(month["actualHours"], 120);
    EXPECT_EQ(month["paidPlusHours"], 5);
    EXPECT_EQ(month["monthSaldo"], 1.6);
    EXPECT_EQ(month["byAssignment"]["Klassenfahrt"], 120);

    state["monthSettings"]["november"]["paidPlusHours"] = -3;
    // A negative paidPlusHours setting is reported as 0.
    EXPECT_EQ(computeMonth(state, "november", TODAY)["paidPlusHours"], 0);
}

TEST(MonthResult, LeaveInTheVacationAddsToThePlan) {
    Json state = schoolYear2026WithPlan();
    addEntry(state, entry("2026-10-13", "Urlaub")); // vacation weekday without plan
    addEntry(state, entry("2026-10-01", "Urlaub")); // planned school day: already in the plan
    addEntry(state, entry("2026-10-02", "Urlaub")); // the same day twice counts once
    addEntry(state, entry("2026-10-02", "Krank"));
    addEntry(state, entry("2026-10-14", "Urlaub")); // vacation again, counted once per date
    addEntry(state, entry("2026-10-14", "Urlaub flexibel"));
    Json month = computeMonth(state, "oktober", TODAY);
    const double plan = 340.0 / 60;
    // Oktober 2026 has 22 - 10 (autumn vacation) = 12 planned school days.
    EXPECT_NEAR(month["schedulePlanHours"].get<double>(), round2(12 * plan), 1e-9);
    // Only the vacation dates 13 and 14 October add to the plan, 2 × 5.4 = 10.8, each once even
    // though 14 October has two leave entries; 1 October is already covered by the schedule.
    EXPECT_EQ(month["plannedAbsenceHours"], 10.8);
    EXPECT_NEAR(month["planHours"].get<double>(), round2(12 * plan + 10.8), 1e-9);
    // Leave credits the daily contract hours, the sick day its plan.
    EXPECT_NEAR(month["actualHours"].get<double>(), round2(3 * 5.4 + plan), 1e-9);
    EXPECT_EQ(month["absenceDays"]["urlaub"], 3);
    EXPECT_EQ(month["absenceDays"]["urlaubFlexibel"], 1);
    EXPECT_EQ(month["absenceDays"]["krank"], 1);
    // Compared as dumped text, which fixes member order and number format; a vacation date has
    // empty times and 0 hours.
    EXPECT_EQ(month["planByDate"]["2026-10-01"].dump(),
              R"({"from":"08:00","to":"13:40","pauseMinutes":0,"hours":5.666666666666667,"special":""})");
    EXPECT_EQ(month["planByDate"]["2026-10-13"].dump(),
              R"({"from":"","to":"","pauseMinutes":0,"hours":0,"special":""})");
}

TEST(MonthResult, EntriesGoToTheMonthOfTheirDate) {
    Json state = schoolYear2026();
    // Stored in the September list but dated 5 October, so it must appear only in October, as a
    // substitution of 2 hours; index 4 of October's dailyCredits is the 5th.
    Json misplaced = entry("2026-10-05", "Vertretung", "08:00", "10:00");
    state["entries"]["september"] = Json::array({misplaced, entry("2026-09-07", "DB", "08:00", "09:00")});
    Json september = computeMonth(state, "september", TODAY);
    Json october = computeMonth(state, "oktober", TODAY);
    EXPECT_EQ(september["entries"].size(), 1u);
    ASSERT_EQ(october["entries"].size(), 1u);
    EXPECT_EQ(october["entries"][0]["id"], misplaced["id"]);
    EXPECT_EQ(october["substitutionDays"], 1);
    EXPECT_EQ(october["substitutionHours"], 2);
    EXPECT_EQ(october["byAssignment"]["Vertretung"], 2);
    EXPECT_EQ(october["dailyCredits"][4]["mode"], "substitution");
}

TEST(MonthResult, CertificateDayMarksThePlan) {
    Json state = schoolYear2026WithPlan();
    Json month = computeMonth(state, "januar", TODAY);
    // 29 January 2027 carries a special marker and a plan shortened to end at 10:40.
    const Json& certificateDay = month["planByDate"]["2027-01-29"];
    EXPECT_EQ(certificateDay["special"], "Zeugnisausgabe");
    EXPECT_EQ(certificateDay["to"], "10:40");
}

// Random but valid days: the credit is never negative and the reconciled hours per
// kind never exceed it by more than the tolerance.
TEST(MonthResult, RandomDaysKeepCreditsConsistent) {
    // The fixed seed makes every run draw the same 150 days.
    std::mt19937 random(20260901);
    const Json planned = schoolYear2026WithPlan();
    const std::vector<std::string> kinds{"Schulassistenz",
                                         "DB",
                                         "HPG",
                                         "Fortbildung",
                                         "Vertretung",
                                         "Sonstiges",
                                         "Fahrzeiten",
                                         "Abw. Schul-Schülerbedingt",
                                         "Abweichung IA-bedingt",
                                         "Klassenfahrt Abreise",
                                         "Urlaub",
                                         "Krank",
                                         "Schüler krank",
                                         "Klassenfahrt",
                                         "Übernachtung"};
    // Formats minutes as HH:MM; six characters hold five digits and separator plus the terminator,
    // enough up to 23:59, where ends are clamped.
    auto time = [&](int minutes) {
        char text[6];
        std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
        return std::string(text);
    };
    for (int round = 0; round < 150; ++round) {
        Json state = planned;
        // Every third round uses 13 October, a vacation day; the others use 1 September, a planned
        // school day.
        const char* date = (round % 3 == 0) ? "2026-10-13" : "2026-09-01";
        int count = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < count; ++i) {
            const std::string& kind = kinds[random() % kinds.size()];
            // Starts run from 05:00 in 5-minute steps up to 300 + 143 × 5 = 1015 minutes, i.e.
            // 16:55; lengths run from 15 to 490 minutes.
            int start = 5 * 60 + static_cast<int>(random() % (12 * 12)) * 5;
            int length = 15 + static_cast<int>(random() % 96) * 5;
            // These kinds are entered without times; class trips only in half of the draws.
            bool timeless = kind == "Urlaub" || kind == "Krank" || kind == "Schüler krank" ||
                            (kind == "Klassenfahrt" && random() % 2 == 0) || kind == "Übernachtung";
            // Half of the Schulassistenz draws become a bound entry that matches the plan
            // 08:00–13:40.
            if (kind == "Schulassistenz" && random() % 2 == 0) {
                addEntry(state, boundEntry(date, "08:00", "13:40", 340.0 / 60));
            } else if (timeless) {
                addEntry(state, entry(date, kind));
            } else {
                addEntry(state, entry(date, kind, time(start), time(std::min(start + length, 23 * 60 + 59))));
            }
        }
        // Character 6 of the date is the month's second digit: '9' in 2026-09-01 and '0' in
        // 2026-10-13.
        Json month = computeMonth(state, date[6] == '9' ? "september" : "oktober", TODAY);
        for (const Json& computed : month["entries"]) {
            EXPECT_GE(computed["hours"].get<double>(), 0) << state["entries"].dump();
        }
        double credited = 0;
        for (const Json& credit : month["dailyCredits"]) {
            EXPECT_GE(credit["creditedHoursRaw"].get<double>(), 0);
            credited += credit["creditedHoursRaw"].get<double>();
        }
        double categorised = 0;
        for (const auto& [kind, hours] : month["byAssignment"].items()) {
            if (kind != "Vertretung") { // replaced by the day's substitution hours
                categorised += hours.get<double>();
            }
        }
        // Every value is rounded to two decimals on its own: allow that on top of the tolerance.
        EXPECT_LE(categorised, credited + 0.005 + 23 * 0.005) << state["entries"].dump();
    }
}

// Damaged records never make the month computation fail.
TEST(MonthResult, DamagedRecordsGiveResultsNotFailures) {
    // The fixed seed makes the 120 rounds of three random hits each reproducible.
    std::mt19937 random(4711);
    Json base = schoolYear2026WithPlan();
    addEntry(base, entry("2026-09-01", "Schulassistenz", "08:00", "15:00"));
    addEntry(base, boundEntry("2026-09-02", "08:00", "13:40", 340.0 / 60));
    addEntry(base, entry("2026-09-03", "Urlaub"));
    addEntry(base, entry("2026-09-04", "Klassenfahrt", "07:00", "21:00"));
    // A closed August with an empty snapshot, so hits can also land in closed-month settings.
    base["monthSettings"]["august"] = Json{{"closed", true}, {"closedSnapshot", Json::object()}};
    const std::vector<Json> junk{nullptr,
                                 "",
                                 "x",
                                 -1,
                                 0,
                                 1.5,
                                 1e308,
                                 true,
                                 Json::array(),
                                 Json::object(),
                                 Json::array({1, "2026-09-01", nullptr}),
                                 Json{{"from", 3}}};

    // Every path of the record, found by walking it once.
    std::vector<Json::json_pointer> paths;
    // Records the path of every node, the root included; arrays of 40 or more items are recorded
    // but not entered, which keeps the path list short.
    std::function<void(const Json&, const Json::json_pointer&)> walk = [&](const Json& node,
                                                                           const Json::json_pointer& at) {
        paths.push_back(at);
        if (node.is_object()) {
            for (auto it = node.begin(); it != node.end(); ++it) {
                walk(it.value(), at / it.key());
            }
        } else if (node.is_array() && node.size() < 40) {
            for (std::size_t i = 0; i < node.size(); ++i) {
                walk(node[i], at / i);
            }
        }
    };
    walk(base, Json::json_pointer());

    for (int round = 0; round < 120; ++round) {
        Json damaged = base;
        for (int hit = 0; hit < 3; ++hit) {
            const Json::json_pointer& path = paths[random() % paths.size()];
            // An earlier hit may have replaced a parent with junk, so a drawn path can be gone;
            // such hits are skipped.
            if (damaged.contains(path)) {
                damaged[path] = junk[random() % junk.size()];
            }
        }
        const char* key = MONTH_SEQUENCE[random() % MONTH_SEQUENCE.size()].key.data();
        Json month;
        EXPECT_NO_THROW(month = computeMonth(damaged, key, TODAY)) << damaged.dump();
        EXPECT_TRUE(month.is_object());
        EXPECT_TRUE(month["warnings"].is_array());
    }
    // Each junk value is also used as the whole record.
    for (const Json& record : junk) {
        EXPECT_NO_THROW(computeMonth(record, "september", TODAY)) << record.dump();
    }
}

TEST(MonthResult, WarningsAloneEqualTheMonthResultsWarnings) {
    const Json state = heavySchoolYear2026();
    // One context over the record is reused for every month; its warnings must equal those
    // computeMonth reports.
    AccountingContext context(state);
    for (const MonthRow& month : MONTH_SEQUENCE) {
        Json result = computeMonth(state, month.key, TODAY);
        EXPECT_EQ(Json(computeMonthWarnings(context, month.key, TODAY)), result["warnings"]) << month.key;
    }
    // The heavy fixture has September closed, and that result must carry cumulativeSaldo, which
    // the member list of an open month lacks.
    EXPECT_EQ(computeMonth(state, "september", TODAY)["closed"], true);
    EXPECT_TRUE(computeMonth(state, "september", TODAY).contains("cumulativeSaldo"));
}

// The month's entries taken in place equal the month lists of the school year's
// sorting into months, for random and partly damaged entry maps.
TEST(MonthResult, MonthEntriesMatchTheSchoolYearSorting) {
    std::mt19937 random(31);
    // The dates include impossible ones (31 September, 29 February 2027), one without zero
    // padding, an empty one, and days just outside the school year.
    const std::vector<std::string> dates{"2026-08-01", "2026-08-31", "2026-09-15", "2026-09-15", "2026-09-31",
                                         "2026-10-03", "2027-02-29", "2027-08-31", "2027-09-01", "2026-07-31",
                                         "2026-9-15",  "",           "2027-03-05", "2027-03-04"};
    const std::vector<std::string> kinds{
        "Schulassistenz", "Klassenfahrt", "Übernachtung", "DB", "Urlaub", ""};
    const std::vector<std::string> lists{"august", "september", "oktober", "maerz", "august2", "x"};
    for (int round = 0; round < 60; ++round) {
        Json state = schoolYear2026();
        for (int i = 0; i < 30; ++i) {
            Json record = entry(dates[random() % dates.size()], kinds[random() % kinds.size()]);
            // About one record in ten gets a number instead of a date text.
            if (random() % 10 == 0) {
                record["date"] = static_cast<int>(random() % 100);
            }
            // Lists are picked at random, including "x", which is no month key, so entries often
            // sit in the wrong list.
            Json& list = state["entries"][lists[random() % lists.size()]];
            // A list created by the lookup above starts as null and must become an array before
            // appending.
            if (!list.is_array()) {
                list = Json::array();
            }
            list.push_back(record);
        }
        const Json sorted = normalizeEntriesForSchoolYear(state);
        AccountingContext context(state);
        for (const MonthRow& month : MONTH_SEQUENCE) {
            Json selected = Json::array();
            for (const Json* record : context.monthEntries(getMonthMeta(state, month.key))) {
                selected.push_back(*record);
            }
            // operator[] on a const Json needs the key to exist, hence the contains check; a month
            // missing from the sorted map is expected to have no entries.
            Json expected = sorted.contains(month.key) ? sorted[std::string(month.key)] : Json::array();
            EXPECT_EQ(selected, expected) << month.key << " " << state["entries"].dump();
        }
    }
}

// Plan facts are shared between computations over records with the same calendar,
// contracts and timetable. A record that differs in any of these must get its own
// facts, whichever record was computed before; one that differs only in its entries
// shares them and still shows its own entries.
TEST(MonthResult, SharedPlanFactsFollowTheRecord) {
    // 21 November school days × 340/60 = 119 hours.
    const Json base = schoolYear2026WithPlan(); // 08:00-13:40 on the 21 school days of November
    const Json shorter = schoolYear2026WithPlan("08:00", "12:00");
    Json holiday = base;
    holiday["holidays"].push_back("2026-11-10");
    Json morePupils = base;
    morePupils["schedulePeriods"][0]["children"].push_back(
        scheduleChild("k2", "Kind B", weekTemplate("12:00", "15:00"), weekTemplate("12:00", "15:00")));
    Json withEntry = base;
    addEntry(withEntry, entry("2026-11-02", "Krank"));
    struct Case {
        const Json* state;
        double planHours;
        double actualHours;
    };
    // shorter gives 21 × 4 = 84, and a holiday leaves 20 days. A second pupil from 12:00 to 15:00
    // widens the day to 08:00–15:00, 420 - 30 = 390 minutes or 6.5 hours. A sick entry changes
    // only the actual hours, by one plan day.
    const Case cases[] = {{&base, 119.0, 0.0},
                          {&shorter, 84.0, 0.0},
                          {&holiday, round2(20 * 340 / 60.0), 0.0},
                          {&morePupils, round2(21 * 6.5), 0.0}, // 08:00-15:00 less the 30 minutes break
                          {&withEntry, 119.0, round2(340 / 60.0)}};
    // Two rounds, so each record is also computed right after every other one, which exposes facts
    // carried over from a record that differs.
    for (int round = 0; round < 2; ++round) {
        for (const Case& item : cases) {
            const Json month = computeMonth(*item.state, "november", "2026-11-30");
            // &item - cases is the case index, shown on failure.
            EXPECT_DOUBLE_EQ(month["schedulePlanHours"].get<double>(), item.planHours) << &item - cases;
            EXPECT_DOUBLE_EQ(month["actualHours"].get<double>(), item.actualHours) << &item - cases;
        }
    }
}
