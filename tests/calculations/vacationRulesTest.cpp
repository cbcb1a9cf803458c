/*
 * Tests the works-agreement leave rules on the 2026 school-year fixture. computeVacationRuleStatus
 * derives per-rule expected leave dates from the vacation calendar and the entitlement and
 * compares them with the stored leave entries. The tests cover sick days shifting the expectation,
 * flexible leave reducing the summer rest, rule and overall status strings, entitlement cuts and
 * overbooking, and applyMissingBvVacationEntries filling leave into open months only. They also
 * check that an AccountingContext reports the same status as a standalone computation, whatever it
 * is asked first.
 */
#include "calculations/rules/vacationRules.h"

#include "../fixtures/schoolYearFixture.h"
#include "calculations/accountingContext.h"
#include "calculations/catalogues.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using namespace taktwerk::fixture;

namespace {

using Dates = std::vector<std::string>;

// Expected dates per rule for the fixture. Five, five, five and fifteen dates add up to the 30-day
// entitlement.
const Dates AUTUMN{"2026-10-12", "2026-10-13", "2026-10-14", "2026-10-15", "2026-10-16"};
const Dates CHRISTMAS{"2026-12-23", "2026-12-28", "2026-12-29", "2026-12-30", "2027-01-04"};
const Dates EASTER{"2027-03-22", "2027-03-23", "2027-03-24", "2027-03-25", "2027-03-30"};
const Dates SUMMER{"2027-07-08", "2027-07-09", "2027-07-12", "2027-07-13", "2027-07-14",
                   "2027-07-15", "2027-07-16", "2027-07-19", "2027-07-20", "2027-07-21",
                   "2027-07-22", "2027-07-23", "2027-07-26", "2027-07-27", "2027-07-28"};

// Stores any Json as the entitlement, so tests can pass numbers, fractions, text or null.
Json withEntitlement(Json state, Json days) {
    state["profile"]["vacationDays"] = std::move(days);
    return state;
}

// Adds one all-day entry of the given kind per date, including repeated dates.
void addLeave(Json& state, const Dates& dates, const std::string& kind = "Urlaub") {
    for (const std::string& date : dates) {
        addEntry(state, entry(date, kind));
    }
}

Dates concat(std::initializer_list<Dates> parts) {
    Dates all;
    for (const Dates& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

} // namespace

TEST(VacationRules, ExpectedDatesOfSchoolYear2026) {
    VacationRuleStatus status = computeVacationRuleStatus(schoolYear2026());
    ASSERT_EQ(status.rules.size(), 4u);
    EXPECT_EQ(status.rules[0].expectedDates, AUTUMN);
    EXPECT_EQ(status.rules[1].expectedDates, CHRISTMAS);
    EXPECT_EQ(status.rules[2].expectedDates, EASTER);
    EXPECT_EQ(status.rules[3].expectedDates, SUMMER);
    EXPECT_EQ(status.expectedDates, concat({AUTUMN, CHRISTMAS, EASTER, SUMMER}));
    // With no leave stored, every expected date is missing, so each rule and the overall status
    // report "missing".
    EXPECT_EQ(status.missingDates, status.expectedDates);
    for (const VacationRuleResult& rule : status.rules) {
        EXPECT_EQ(rule.status, "missing") << rule.kind;
    }
    EXPECT_EQ(status.status, "missing");
    // The default dates equal the rules' 30 expected dates when no leave is stored.
    EXPECT_EQ(computeDefaultVacationDates(schoolYear2026()), status.expectedDates);

    Json record = toJson(status);
    std::vector<std::string> keys;
    for (auto it = record.begin(); it != record.end(); ++it) {
        keys.push_back(it.key());
    }
    // The serialised record keeps a fixed member order, checked here by iteration.
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "source", "rules", "expectedDates", "actualPlannedDates", "missingDates",
                        "expectedTotal", "actualTotal", "missingTotal", "flexibleDates", "flexibleTotal",
                        "flexibleOutsideVacationDates", "flexibleOutsideVacationTotal", "usedVacationDates",
                        "usedTotal", "overbookedTotal", "overbookedDates", "regenerationTotal",
                        "specialLeaveTotal", "status"}));
    EXPECT_EQ(record["source"]["label"], "BV_2023-04 Schulassistenz");
    EXPECT_EQ(record["expectedTotal"], 30);
    EXPECT_EQ(record["rules"][1]["label"], "Weihnachtsferien");
}

TEST(VacationRules, SickDayMovesTheExpectationAndIsNoLeave) {
    Json state = schoolYear2026();
    addEntry(state, entry("2026-10-13", "Krank"));
    // The day is both sick and leave. Sickness wins: the leave is not counted, and autumn's
    // expectation moves on to 19 October.
    addEntry(state, entry("2026-10-13", "Urlaub"));
    VacationRuleStatus status = computeVacationRuleStatus(state);
    EXPECT_EQ(status.rules[0].expectedDates,
              (Dates{"2026-10-12", "2026-10-14", "2026-10-15", "2026-10-16", "2026-10-19"}));
    EXPECT_TRUE(status.actualPlannedDates.empty());
    // The default dates ignore sick days: the day keeps its "Krank" entry.
    Dates defaults = computeDefaultVacationDates(state);
    // Only the first five default dates form the autumn block, and the sick day does not shift
    // them.
    EXPECT_EQ(Dates(defaults.begin(), defaults.begin() + 5), AUTUMN);
}

TEST(VacationRules, FlexibleLeaveReducesTheSummerRest) {
    Json state = schoolYear2026();
    addLeave(state, {"2026-09-01", "2026-09-02"}, "Urlaub flexibel");
    VacationRuleStatus status = computeVacationRuleStatus(state);
    // Two flexible days outside the vacations cut the 15 summer dates to their first 13.
    EXPECT_EQ(status.rules[3].expectedDates, Dates(SUMMER.begin(), SUMMER.begin() + 13));
    EXPECT_EQ(status.flexibleOutsideVacationDates, (Dates{"2026-09-01", "2026-09-02"}));
    EXPECT_EQ(status.usedVacationDates.size(), 2u);

    // A flexible day on a date that also has "Urlaub" consumes nothing.
    Json both = schoolYear2026();
    addLeave(both, {"2026-09-01"}, "Urlaub flexibel");
    addLeave(both, {"2026-09-01"});
    VacationRuleStatus bothStatus = computeVacationRuleStatus(both);
    // With "Urlaub" on the same date, the flexible day consumes nothing: summer keeps all 15
    // dates, and the date counts once as used.
    EXPECT_EQ(bothStatus.rules[3].expectedDates, SUMMER);
    EXPECT_EQ(bothStatus.usedVacationDates, (Dates{"2026-09-01"}));
}

TEST(VacationRules, StatusOfRulesAndTotals) {
    Json displaced = schoolYear2026();
    const Dates later{"2026-10-19", "2026-10-20", "2026-10-21", "2026-10-22", "2026-10-23"};
    addLeave(displaced, later);
    VacationRuleStatus status = computeVacationRuleStatus(displaced);
    // Five leave days a week after the autumn block make the rule "abweichend" and list them as
    // displaced. That outweighs Christmas still missing in the overall status.
    EXPECT_EQ(status.rules[0].status, "abweichend");
    EXPECT_EQ(status.rules[0].displacedDates, later);
    EXPECT_EQ(status.rules[0].actualDates, later);
    EXPECT_EQ(status.rules[1].status, "missing");
    EXPECT_EQ(status.status, "abweichend");

    Json complete = schoolYear2026();
    addLeave(complete, concat({AUTUMN, CHRISTMAS, EASTER, SUMMER}));
    VacationRuleStatus ok = computeVacationRuleStatus(complete);
    EXPECT_EQ(ok.status, "ok");
    EXPECT_TRUE(ok.missingDates.empty());
    EXPECT_TRUE(ok.rules[0].displacedDates.empty());
    EXPECT_EQ(ok.overbookedTotal, 0);

    // Leave after the accounting end (2027-08-18) neither counts nor satisfies anything.
    Json late = schoolYear2026();
    addLeave(late, {"2027-08-20"});
    EXPECT_TRUE(computeVacationRuleStatus(late).usedVacationDates.empty());

    Json counted = schoolYear2026();
    // The two entries on 1 September count once, and 5 September is a Saturday, so one
    // regeneration day results.
    addLeave(counted, {"2026-09-01", "2026-09-01", "2026-09-05"}, "Regenerationstag");
    addLeave(counted, {"2026-09-02"}, "Sonderurlaub");
    VacationRuleStatus counters = computeVacationRuleStatus(counted);
    EXPECT_EQ(counters.regenerationTotal, 1);
    EXPECT_EQ(counters.specialLeaveTotal, 1);
}

TEST(VacationRules, EntitlementDecidesTheRest) {
    // An entitlement of 12 fills the rules in order: autumn 5, Christmas 5, Easter the remaining
    // 2, summer none. An empty rule reports "ok".
    VacationRuleStatus twelve = computeVacationRuleStatus(withEntitlement(schoolYear2026(), 12));
    EXPECT_EQ(twelve.rules[0].expectedDates.size(), 5u);
    EXPECT_EQ(twelve.rules[1].expectedDates.size(), 5u);
    EXPECT_EQ(twelve.rules[2].expectedDates, (Dates{"2027-03-22", "2027-03-23"}));
    EXPECT_TRUE(twelve.rules[3].expectedDates.empty());
    EXPECT_EQ(twelve.rules[3].status, "ok");

    // A zero, text, negative or null entitlement means no expected leave and an "ok" status.
    for (Json days : {Json(0), Json(""), Json("abc"), Json(-3), Json(nullptr)}) {
        VacationRuleStatus none = computeVacationRuleStatus(withEntitlement(schoolYear2026(), days));
        EXPECT_TRUE(none.expectedDates.empty()) << days;
        EXPECT_EQ(none.status, "ok") << days;
    }
    Json overbooked = withEntitlement(schoolYear2026(), 0);
    addLeave(overbooked, {"2026-10-12"});
    VacationRuleStatus zero = computeVacationRuleStatus(overbooked);
    // Any leave against a zero entitlement is overbooked and makes the status "abweichend".
    EXPECT_EQ(zero.overbookedTotal, 1);
    EXPECT_EQ(zero.status, "abweichend");

    Json half = withEntitlement(schoolYear2026(), 27.5);
    Dates used = concat({AUTUMN, CHRISTMAS, EASTER, Dates(SUMMER.begin(), SUMMER.begin() + 13)});
    addLeave(half, used);
    VacationRuleStatus halfStatus = computeVacationRuleStatus(half);
    EXPECT_EQ(halfStatus.usedVacationDates.size(), 28u);
    // 28 used days against 27.5 leave half a day overbooked, charged to the last used date.
    EXPECT_DOUBLE_EQ(halfStatus.overbookedTotal, 0.5);
    EXPECT_EQ(halfStatus.overbookedDates, (Dates{used.back()}));
    EXPECT_EQ(halfStatus.status, "abweichend");
    EXPECT_EQ(toJson(halfStatus)["overbookedTotal"], 0.5);
}

TEST(VacationRules, AutumnBlockWithMostWorkdaysWins) {
    Json state = schoolYear2026();
    state["schoolYearStart"] = 2028;
    state["contractPeriods"][0]["validFrom"] = "2028-08-01";
    // Only an August range and autumn dates are vacations, so the later rules find no block at
    // all.
    Json vacations = dateRange("2028-08-01", "2028-08-30");
    vacations.push_back("2028-10-02");
    for (const Json& date : dateRange("2028-10-23", "2028-11-04")) {
        vacations.push_back(date);
    }
    state["vacations"] = vacations;
    state["holidays"] = Json::array({"2028-10-03", "2028-10-31", "2028-12-24", "2028-12-25", "2028-12-26"});
    VacationRuleStatus status = computeVacationRuleStatus(state);
    // The block from 23 October to 4 November has more workdays than the lone 2 October, so its
    // dates are expected.
    EXPECT_EQ(status.rules[0].expectedDates,
              (Dates{"2028-10-23", "2028-10-24", "2028-10-25", "2028-10-26", "2028-10-27"}));
    // Rules without a block expect nothing and leave their days to the summer, which has no block either.
    EXPECT_TRUE(status.rules[1].expectedDates.empty());
    EXPECT_TRUE(status.rules[3].expectedDates.empty());
}

TEST(VacationRules, EnteringMissingLeave) {
    Json state = schoolYear2026();
    addEntry(state, entry("2026-10-13", "DB", "08:00", "09:00"));
    // December is closed and January explicitly open, so only December's dates are withheld.
    state["monthSettings"]["dezember"] = Json{{"closed", true}};
    state["monthSettings"]["januar"] = Json{{"closed", false}};
    int counter = 0;
    // The counter is captured by reference, so ids keep counting across both calls.
    auto newId = [&counter] { return "new-" + std::to_string(++counter); };
    MissingVacationEntries result = applyMissingBvVacationEntries(state, newId);

    // 30 missing, less the occupied 13 October and the four December dates of the closed month.
    EXPECT_EQ(result.created, 25);
    // Dates ascend, and 13 October is skipped because it holds the DB entry.
    EXPECT_EQ(result.dates.front(), "2026-10-12");
    EXPECT_EQ(result.dates[1], "2026-10-14");
    EXPECT_EQ(std::count(result.dates.begin(), result.dates.end(), "2027-01-04"), 1);
    // 23 December lies in the closed December, while 4 January in the open January is filled.
    EXPECT_EQ(std::count(result.dates.begin(), result.dates.end(), "2026-12-23"), 0);
    const Json& october = result.state["entries"]["oktober"];
    ASSERT_EQ(october.size(), 5u);
    EXPECT_EQ(october[0]["date"], "2026-10-12");
    EXPECT_EQ(october[1]["assignment"], "DB"); // sorted by date, the existing entry kept
    EXPECT_EQ(october[0].dump(),
              R"({"id":"new-1","date":"2026-10-12","from":"","to":"","pauseMinutes":"","activity":"",)"
              R"("assignment":"Urlaub","note":"Urlaub laut Betriebsvereinbarung, Ferienbeginn"})");
    EXPECT_TRUE(state["entries"]["oktober"].size() == 1); // the input is not changed

    // With every month closed, nothing can be entered.
    for (const MonthRow& month : MONTH_SEQUENCE) {
        state["monthSettings"][std::string(month.key)] = Json{{"closed", true}};
    }
    MissingVacationEntries none = applyMissingBvVacationEntries(state, newId);
    EXPECT_EQ(none.created, 0);
    EXPECT_TRUE(none.dates.empty());
}

// A computation context collects the rule's entries during its pass over the stored
// entries; the status must be the one of a pass of its own, whichever request comes
// first, including leave stored in another month's list, leave outside the school
// year and damaged entries.
TEST(VacationRules, ContextStatusEqualsStandaloneStatus) {
    Json state = fixture::schoolYear2026WithPlan();
    for (const char* date : {"2026-10-12", "2026-10-13", "2026-12-23", "2027-03-22", "2027-07-08"}) {
        fixture::addEntry(state, fixture::entry(date, "Urlaub"));
    }
    fixture::addEntry(state, fixture::entry("2026-10-14", "Krank"));
    fixture::addEntry(state, fixture::entry("2026-10-15", "Urlaub flexibel"));
    state["entries"]["november"].push_back(fixture::entry("2026-10-16", "Urlaub")); // stored in another list
    state["entries"]["august"].push_back(fixture::entry("2027-09-01", "Urlaub"));   // after the school year
    state["entries"]["august"].push_back(fixture::entry("2026-13-40", "Urlaub"));   // no valid date
    state["entries"]["august"].push_back(Json("kein Eintrag"));
    const Json expected = toJson(computeVacationRuleStatus(state));
    // Six planned dates: the five "Urlaub" dates plus 16 October from November's list. The sick
    // day, the flexible day, the out-of-year date and the damaged entries do not count.
    ASSERT_EQ(expected["actualPlannedDates"].size(), 6u);

    const MonthMeta november = getMonthMeta(state, "november");
    const MonthMeta oktober = getMonthMeta(state, "oktober");
    {
        // Status requested before any month list.
        AccountingContext statusFirst(state);
        EXPECT_EQ(toJson(statusFirst.vacationStatus()), expected);
    }
    {
        // One month's entries requested first, then the status.
        AccountingContext oneMonthFirst(state);
        oneMonthFirst.monthEntries(november);
        EXPECT_EQ(toJson(oneMonthFirst.vacationStatus()), expected);
    }
    {
        AccountingContext indexFirst(state);
        indexFirst.monthEntries(november);
        // Four of its own list and the one stored in another list.
        EXPECT_EQ(indexFirst.monthEntries(oktober).size(), 5u);
        EXPECT_EQ(toJson(indexFirst.vacationStatus()), expected);
    }
}
