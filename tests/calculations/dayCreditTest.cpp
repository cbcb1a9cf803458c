/*
 * Tests computeDayCredit, which decides how many hours a day is credited and names the rule used
 * as its mode. It also tests the helpers around it: plan and direct-activity overlaps,
 * substitution hours, per-assignment hour totals and their reconciliation against day credits, and
 * monthly absence counters. computeDay prepares the entries the way these functions receive them:
 * each raw entry goes through computeEntry, and automatic breaks are then applied to the whole
 * day.
 */
#include "calculations/dayCredit.h"

#include "../fixtures/schoolYearFixture.h"
#include "calculations/assignmentHours.h"
#include "calculations/dailyBreaks.h"
#include "calculations/monthCounters.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using namespace taktwerk::fixture;

namespace {

constexpr const char* DAY = "2026-09-01"; // a Tuesday in school time
constexpr double PLAN = 340.0 / 60;       // 08:00-13:40

// Breaks are applied once to the complete list, after every entry has been computed.
Json computeDay(const Json& state, const std::vector<Json>& entries) {
    Json computed = Json::array();
    for (const Json& record : entries) {
        computed.push_back(computeEntry(record, state));
    }
    return applyAutomaticDailyBreaks(computed);
}

} // namespace

TEST(DayCredit, RulesAndModes) {
    const Json planned = schoolYear2026WithPlan();
    const Json fiveHourPlan = schoolYear2026WithPlan("08:00", "13:00");
    const Json earlyPlan = schoolYear2026WithPlan("07:15", "13:40");
    const Json noPlan = schoolYear2026();
    // A bound entry spans the whole plan and carries exactly the plan's hours.
    const Json bound = boundEntry(DAY, "08:00", "13:40", PLAN);

    struct Case {
        const char* name;
        const Json& state;
        std::vector<Json> entries;
        double credited;
        const char* mode;
    };
    // Worked figures: 08:00 to 15:00 of school work is 7 hours less a half-hour break, 6.5. A
    // 6-hour substitution beats a 5-hour plan. The deviation's 2 and 1 hours add to 3. Work from
    // 13:00 to 16:00 stretches the day to 08:00 to 16:00, 8 hours less the break, 7.5. Trips of 14
    // hours and an overnight stay without times both credit 12.
    const Case cases[] = {
        {"planned day without entry", planned, {}, 0, "empty"},
        {"bound school work", planned, {bound}, PLAN, "max-plan-actual"},
        {"short school work still credits the plan",
         planned,
         {entry(DAY, "Schulassistenz", "08:00", "11:00")},
         PLAN,
         "max-plan-actual"},
        {"long school work less its break",
         planned,
         {entry(DAY, "Schulassistenz", "08:00", "15:00")},
         6.5,
         "max-plan-actual"},
        {"leave and sickness count once",
         planned,
         {entry(DAY, "Urlaub"), entry(DAY, "Krank")},
         PLAN,
         "absence"},
        {"pupil absent", planned, {entry(DAY, "Schüler krank")}, PLAN, "student-absence"},
        {"pupil absent with substitution",
         planned,
         {entry(DAY, "SbA"), entry(DAY, "Vertretung", "09:00", "11:00")},
         PLAN,
         "student-absence-substitution"},
        {"pupil absent with school work",
         planned,
         {entry(DAY, "Schüler krank"), entry(DAY, "Schulassistenz", "08:00", "14:00")},
         6,
         "student-absence"},
        {"substitution longer than the plan",
         fiveHourPlan,
         {entry(DAY, "Vertretung", "08:00", "14:00")},
         6,
         "substitution"},
        {"employee-caused deviation",
         planned,
         {entry(DAY, "Abweichung IA-bedingt", "08:00", "10:00"), entry(DAY, "DB", "14:00", "15:00")},
         3,
         "actual-replaces-plan"},
        {"deviation without times wipes out the plan",
         planned,
         {entry(DAY, "Abweichung IA-bedingt")},
         0,
         "actual-replaces-plan"},
        {"lone training replaces the plan",
         planned,
         {entry(DAY, "Fortbildung", "09:00", "15:00")},
         6,
         "actual-replaces-plan"},
        {"training beside bound school work joins the union",
         planned,
         {bound, entry(DAY, "Fortbildung", "09:00", "15:00")},
         6.5,
         "plan-plus-direct-union"},
        {"school work beyond the plan",
         planned,
         {entry(DAY, "Abw. Schul-Schülerbedingt", "13:00", "16:00")},
         7.5,
         "school-plus-plan"},
        {"leave beats a class trip",
         planned,
         {entry(DAY, "Urlaub"), entry(DAY, "Klassenfahrt")},
         5.4,
         "absence"},
        {"class trip of 14 hours",
         planned,
         {entry(DAY, "Klassenfahrt", "07:00", "21:00")},
         12,
         "actual-replaces-plan"},
        {"overnight stay", planned, {entry(DAY, "Übernachtung")}, 12, "actual-replaces-plan"},
        {"direct activity inside the plan",
         planned,
         {entry(DAY, "DB", "10:00", "11:00")},
         PLAN,
         "plan-plus-direct-union"},
        {"union of plan and direct activity",
         planned,
         {bound, entry(DAY, "DB", "14:00", "16:00")},
         7.5,
         "plan-plus-direct-union"},
        {"hidden plan break covers the union",
         earlyPlan,
         {boundEntry(DAY, "07:15", "13:40", 355.0 / 60), entry(DAY, "DB", "13:40", "15:00")},
         7.25,
         "plan-plus-direct-union"},
        {"direct activity without plan", noPlan, {entry(DAY, "DB", "10:00", "11:00")}, 1, "max-plan-actual"},
        {"sickness in the vacation credits nothing", planned, {entry("2026-10-13", "Krank")}, 0, "empty"},
    };
    for (const Case& testCase : cases) {
        // The day is taken from the first entry, or DAY when there are no entries, so the vacation
        // case is evaluated on its own date.
        const std::string date(
            testCase.entries.empty() ? DAY : testCase.entries.front()["date"].get<std::string>());
        DayCredit credit =
            computeDayCredit(testCase.state, date, computeDay(testCase.state, testCase.entries));
        // The plan is 340 / 60, which is not exact in binary, so the hours are compared with a
        // tolerance.
        EXPECT_NEAR(credit.creditedHoursRaw, testCase.credited, 1e-9) << testCase.name;
        EXPECT_EQ(credit.mode, testCase.mode) << testCase.name;
    }
}

TEST(DayCredit, SideFiguresOfTheDay) {
    const Json planned = schoolYear2026WithPlan();
    DayCredit extending = computeDayCredit(
        planned, DAY, computeDay(planned, {entry(DAY, "Abw. Schul-Schülerbedingt", "13:00", "16:00")}));
    EXPECT_NEAR(extending.planExtendingHoursRaw, 7.5, 1e-12);
    EXPECT_NEAR(extending.planActualDifferenceHoursRaw, 4.5, 1e-12);
    EXPECT_NEAR(extending.plannedHoursRaw, PLAN, 1e-12);

    DayCredit absent = computeDayCredit(planned, DAY, computeDay(planned, {entry(DAY, "Schüler krank")}));
    // A pupil's absence credits the plan as student-absence hours. With even one hour of school
    // work that day, those hours drop to 0.
    EXPECT_NEAR(absent.studentAbsenceHoursRaw, PLAN, 1e-12);
    DayCredit absentWithWork = computeDayCredit(
        planned, DAY,
        computeDay(planned, {entry(DAY, "Schüler krank"), entry(DAY, "Schulassistenz", "08:00", "09:00")}));
    EXPECT_EQ(absentWithWork.studentAbsenceHoursRaw, 0);

    // The raw figures keep full precision, while toJson rounds to two decimals, so 5.666… becomes
    // 5.67. The date must be the object's first key.
    Json record = toJson(extending);
    EXPECT_EQ(record["planExtendingHours"], 7.5);
    EXPECT_EQ(record["plannedHours"], 5.67);
    EXPECT_EQ(record["mode"], "school-plus-plan");
    EXPECT_EQ(record.begin().key(), "date");
}

TEST(DayCredit, UnionOverlapAndSubstitutionHelpers) {
    const Json planned = schoolYear2026WithPlan();
    Json inside = computeDay(planned, {entry(DAY, "DB", "10:00", "11:00")});
    // The "DB" hour lies inside the plan with no school-work entry, so exactly one notice reports
    // its times and assignment. Once school work covers the plan, no notice is given.
    std::vector<PlanOverlapNotice> notices = implicitPlanDirectOverlaps(planned, DAY, inside);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].from, "10:00");
    EXPECT_EQ(notices[0].to, "11:00");
    EXPECT_EQ(notices[0].assignment, "DB");
    Json withSchoolWork = computeDay(
        planned, {entry(DAY, "Schulassistenz", "08:00", "13:40"), entry(DAY, "DB", "10:00", "11:00")});
    EXPECT_TRUE(implicitPlanDirectOverlaps(planned, DAY, withSchoolWork).empty());

    // There is no combined value without a plan, nor beside a 7-hour school-work entry.
    EXPECT_FALSE(combinedPlanAndDirectCreditHours(schoolYear2026(), DAY, inside).has_value());
    EXPECT_FALSE(combinedPlanAndDirectCreditHours(
        planned, DAY, computeDay(planned, {entry(DAY, "Schulassistenz", "08:00", "15:00")})));
    EXPECT_EQ(combinedPlanSpanHours(planned, DAY, inside), 0);

    // A substitution during the plan counts the whole plan as substitution hours. Reversed times
    // count 0, and a day without substitution counts 0.
    EXPECT_NEAR(substitutionHoursForDay(planned, DAY,
                                        computeDay(planned, {entry(DAY, "Vertretung", "09:00", "10:00")})),
                PLAN, 1e-12);
    EXPECT_EQ(substitutionHoursForDay(planned, DAY,
                                      computeDay(planned, {entry(DAY, "Vertretung", "10:00", "09:00")})),
              0);
    EXPECT_EQ(substitutionHoursForDay(planned, DAY, inside), 0);
}

TEST(AssignmentHours, BuildAndReconcile) {
    const Json planned = schoolYear2026WithPlan();
    Json entries =
        computeDay(planned, {boundEntry(DAY, "08:00", "13:40", PLAN), entry(DAY, "DB", "12:00", "14:00")});
    for (const Json& computed :
         computeDay(planned, {entry("2026-09-02", "Urlaub"), entry("2026-09-02", "Krank"),
                              entry("2026-09-03", "Klassenfahrt"),
                              entry("2026-09-04", "Gartenarbeit", "08:00", "09:00")})) {
        entries.push_back(computed);
    }
    Json hours = buildAssignmentHours(entries);
    EXPECT_EQ(hours.size(), 24u); // the 23 kinds and the unknown one
    // The bound entry counts as "Schulassistenz". On the day holding both "Urlaub" and "Krank",
    // the plan goes to "Krank" and "Urlaub" gets 0. A class trip without times counts 12. An
    // unknown kind keeps its hours.
    EXPECT_NEAR(hours["Schulassistenz"].get<double>(), PLAN, 1e-12);
    EXPECT_EQ(hours["DB"], 2);
    EXPECT_NEAR(hours["Krank"].get<double>(), PLAN, 1e-12);
    EXPECT_EQ(hours["Urlaub"], 0);
    EXPECT_EQ(hours["Klassenfahrt"], 12);
    EXPECT_EQ(hours["Gartenarbeit"], 1);

    std::vector<DayCredit> credits;
    for (const char* date : {DAY, "2026-09-02", "2026-09-03", "2026-09-04"}) {
        Json day = Json::array();
        for (const Json& computed : entries) {
            if (computed["date"] == date) {
                day.push_back(computed);
            }
        }
        credits.push_back(computeDayCredit(planned, date, day));
    }
    // On DAY the plan up to 13:40 and "DB" up to 14:00 join into 08:00 to 14:00, which gives 6
    // hours.
    EXPECT_NEAR(credits[0].creditedHoursRaw, 6, 1e-12);
    // The reconciled totals come back as a new object built from the raw totals, the computed
    // entries and one credit per day.
    Json reconciled = applyCategoryCreditAdjustments(hours, entries, credits);
    // Only the 20 minutes of "DB" outside the plan remain; the plan stays with school work.
    EXPECT_NEAR(reconciled["DB"].get<double>(), 20.0 / 60, 1e-9);
    EXPECT_NEAR(reconciled["Schulassistenz"].get<double>(), PLAN, 1e-12);
    EXPECT_EQ(reconciled["Klassenfahrt"], 12);        // class trips are never reduced
    EXPECT_NEAR(hours["DB"].get<double>(), 2, 1e-12); // the input stays unchanged
}

TEST(MonthCounters, DistinctDatesPerCounter) {
    const Json state = schoolYear2026();
    Json entries = computeDay(
        state,
        {entry("2026-09-01", "Urlaub"), entry("2026-09-01", "Krank"), entry("2026-09-02", "Urlaub"),
         entry("2026-09-02", "Urlaub"), entry("2026-09-05", "Urlaub"), entry("2026-09-03", "Urlaub flexibel"),
         entry("2026-09-04", "Kind krank"), entry("2026-09-07", "eigenes Kind krank"),
         entry("2026-09-08", "Regenerationstag"), entry("2026-09-09", "Sonderurlaub"),
         entry("2026-09-10", "SbA"), entry("2026-09-10", "Schüler krank"),
         entry("2026-09-12", "Schüler krank"), entry("2026-09-11", "Vertretung", "08:00", "09:00"),
         entry("2026-09-14", "Vertretung", "09:00", "08:00"),
         entry("2027-08-25", "Vertretung", "08:00", "09:00")});
    // Each counter counts distinct dates. The two "Urlaub" entries on 09-02 count once. "Kind
    // krank" and "eigenes Kind krank" both go to kindKrank. "SbA" and "Schüler krank" on 09-10,
    // plus the Saturday 09-12, make 2 student absence days. For "Vertretung", the reversed times
    // and the 2027-08-25 entry are not counted.
    AbsenceDays days = countAbsenceDays(state, entries);
    EXPECT_EQ(days.urlaub, 1); // the sick day and the Saturday do not count
    EXPECT_EQ(days.urlaubFlexibel, 1);
    EXPECT_EQ(days.krank, 1);
    EXPECT_EQ(days.kindKrank, 2);
    EXPECT_EQ(days.regeneration, 1);
    EXPECT_EQ(days.sonderurlaub, 1);
    EXPECT_EQ(countStudentAbsenceDays(entries), 2);
    EXPECT_EQ(countValidTimedAssignmentDays(entries, "Vertretung"), 1);
    // The serialised key order is fixed, so the test compares the text directly.
    EXPECT_EQ(toJson(days).dump(),
              R"({"urlaub":1,"urlaubFlexibel":1,"regeneration":1,"sonderurlaub":1,"krank":1,"kindKrank":2})");
}

TEST(AssignmentHours, ClassTripDayCountsOnlyTheTrip) {
    const Json planned = schoolYear2026WithPlan();
    // On a class-trip day, other entries and the second trip entry add nothing, and the trip
    // counts 12 once. Beside an overnight stay, travel time also counts 0.
    Json hours = buildAssignmentHours(computeDay(
        planned, {entry(DAY, "DB", "15:00", "16:00"), entry(DAY, "Klassenfahrt", "06:00", "20:00"),
                  entry(DAY, "Klassenfahrt", "07:00", "09:00"), entry("2026-09-02", "Übernachtung"),
                  entry("2026-09-02", "Fahrzeiten", "07:00", "08:00")}));
    EXPECT_EQ(hours["DB"], 0);
    EXPECT_EQ(hours["Klassenfahrt"], 12);
    EXPECT_EQ(hours["Übernachtung"], 12);
    EXPECT_EQ(hours["Fahrzeiten"], 0);
}
