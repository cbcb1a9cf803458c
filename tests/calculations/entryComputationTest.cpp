/*
 * Checks how single entries are credited and how a day's automatic break is spread over its
 * entries, using the school-year fixtures. computeEntry turns one raw entry into a computed record
 * with hours, gross and pause minutes and an accounting exclusion. applyAutomaticDailyBreaks then
 * runs over the whole computed list, adds a dayBreak summary to breakable entries and places break
 * minutes on them. The table tests call computeEntry directly, while the break tests go through
 * computeAll, so the per-entry step always runs before the day step. The last test also checks
 * groupEntriesByDate on such a result.
 */
#include "../fixtures/schoolYearFixture.h"
#include "calculations/dailyBreaks.h"
#include "calculations/entries.h"
#include "calculations/entryGrouping.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using namespace taktwerk::fixture;

namespace {

// Each entry is computed on its own against the same state, in input order, and only then does the
// break rule run over the whole computed list, so per-entry gross minutes exist before any break
// is placed.
Json computeAll(const Json& state, const std::vector<Json>& entries) {
    Json computed = Json::array();
    for (const Json& record : entries) {
        computed.push_back(computeEntry(record, state));
    }
    return applyAutomaticDailyBreaks(computed);
}

// The state is taken by value, so the caller's fixture stays unchanged; only the first contract
// period's start moves, which lets a date just before it be tested as before-contract.
Json withContractFrom(Json state, const std::string& from) {
    state["contractPeriods"][0]["validFrom"] = from;
    return state;
}

} // namespace

TEST(EntryComputation, CreditedHoursByKind) {
    const Json plain = schoolYear2026();
    // 07:15–13:40 spans 385 minutes; less a 30-minute break, that leaves the 355 minutes noted
    // here, the same value the released entry in OnlyOrdinaryTimedWorkIsBreakable is expected to
    // get.
    const Json planned = schoolYear2026WithPlan("07:15", "13:40"); // 355 / 60 planned hours
    const Json septemberContract = withContractFrom(schoolYear2026(), "2026-09-01");
    // A bound entry storing 355/60 hours; the case "bound entry credits its stored hours" expects
    // exactly that value back.
    Json bound = boundEntry("2026-09-02", "07:15", "13:40", 355.0 / 60);
    Json storedBreak = entry("2026-09-02", "Schulassistenz", "08:00", "12:00");
    // A stored 45-minute break on a four-hour entry: the table expects the full 4 hours, and the
    // checks after the loop expect the 45 to stay on the record.
    storedBreak["pauseMinutes"] = 45;

    struct Case {
        const char* name;
        // Refers to one of the local states above, which outlive the case array, so no state is
        // copied per case.
        const Json& state;
        Json entry;
        double hours;
        // Expected accountingExclusionReason; an empty text means the entry counts, and the loop
        // derives the expected excludedFromAccounting flag from that.
        const char* reason;
    };
    // Leave credits the daily 5.4 contract hours on any workday, even in the vacation or before
    // school starts, and nothing on a Saturday or holiday. A sick day credits the plan when there
    // is one (355/60) and 5.4 without one. Class trips are capped at 12: 07:00–21:00 is 14 hours
    // but credits 12, 08:00–15:00 credits its 7, and a lone start or reversed times give 0. An
    // unknown kind credits its plain time, so 08:00–09:30 gives 1.5.
    const Case cases[] = {
        {"leave on a workday in the autumn vacation", plain, entry("2026-10-13", "Urlaub"), 5.4, ""},
        {"leave on a Saturday", plain, entry("2026-10-17", "Urlaub"), 0, ""},
        {"leave on a holiday", plain, entry("2026-12-25", "Urlaub flexibel"), 0, ""},
        {"leave before the first school day", plain, entry("2026-08-05", "Urlaub"), 5.4, ""},
        {"special leave ignores its times", plain, entry("2026-09-01", "Sonderurlaub", "08:00", "09:00"), 5.4,
         ""},
        {"sick on a planned day", planned, entry("2026-09-01", "Krank"), 355.0 / 60, ""},
        {"sick in the vacation without plan", planned, entry("2026-10-13", "Krank"), 0, ""},
        {"sick on a workday without plan", plain, entry("2026-09-01", "Kind krank"), 5.4, ""},
        {"class trip without times", plain, entry("2026-09-01", "Klassenfahrt"), 12, ""},
        {"class trip of 14 hours", plain, entry("2026-09-01", "Klassenfahrt", "07:00", "21:00"), 12, ""},
        {"class trip of 7 hours", plain, entry("2026-09-01", "Klassenfahrt", "08:00", "15:00"), 7, ""},
        {"class trip with only a start", plain, entry("2026-09-01", "Klassenfahrt", "08:00", ""), 0, ""},
        {"class trip reversed", plain, entry("2026-09-01", "Klassenfahrt", "15:00", "08:00"), 0, ""},
        {"overnight stay", plain, entry("2026-09-01", "Übernachtung", "20:00", "21:00"), 12, ""},
        {"bound entry credits its stored hours", planned, bound, 355.0 / 60, ""},
        {"stored break is never subtracted", plain, storedBreak, 4, ""},
        {"reversed times credit nothing", plain, entry("2026-09-01", "DB", "12:00", "10:00"), 0, ""},
        {"unknown kind credits its time", plain, entry("2026-09-01", "Gartenarbeit", "08:00", "09:30"), 1.5,
         ""},
        {"day before the first contract", septemberContract,
         entry("2026-08-31", "Schulassistenz", "08:00", "12:00"), 0, "before-contract"},
        {"after the accounting end", plain, entry("2027-08-25", "Urlaub"), 0, "outside-school-year"},
    };
    for (const Case& testCase : cases) {
        Json computed = computeEntry(testCase.entry, testCase.state);
        // The tolerance is 1e-12 because fractions such as 355/60 are not exact in binary.
        EXPECT_NEAR(computed["hours"].get<double>(), testCase.hours, 1e-12) << testCase.name;
        EXPECT_EQ(computed["accountingExclusionReason"], testCase.reason) << testCase.name;
        // The flag must agree with the reason: true exactly when the reason text is non-empty.
        EXPECT_EQ(computed["excludedFromAccounting"], std::string(testCase.reason) != "") << testCase.name;
    }
    // The stored-break entry is recomputed to check fields the table does not cover: the id passes
    // through, and the stored pause stays on the record even though the hours ignore it.
    Json computed = computeEntry(storedBreak, plain);
    EXPECT_EQ(computed["grossMinutes"], 240);
    EXPECT_EQ(computed["pauseMinutes"], 45);
    EXPECT_EQ(computed["id"], storedBreak["id"]);
}

TEST(EntryComputation, AccountingDateAndSickCredit) {
    const Json planned = schoolYear2026WithPlan();
    // A copy of the planned state whose first contract period lists only weekday 1. 2 September
    // 2026, a Wednesday, is then no contract day, yet it still counts because the timetable plans
    // it; 14 October in the autumn vacation does not.
    Json monday = planned;
    monday["contractPeriods"][0]["workWeekdays"] = Json::array({1});
    struct Case {
        const char* name;
        const Json& state;
        const char* date;
        bool accounting;
    };
    // Accounting dates include vacation weekdays and August days before the first school day. They
    // exclude weekends, holidays, dates after the accounting end and an impossible date such as 30
    // February.
    const Case cases[] = {
        {"working day", planned, "2026-09-01", true},
        {"weekday in the autumn vacation", planned, "2026-10-13", true},
        {"first of August before the first school day", planned, "2026-08-03", true},
        {"Saturday", planned, "2026-09-05", false},
        {"holiday", planned, "2026-12-25", false},
        {"after the accounting end", planned, "2027-08-19", false},
        {"not a contract day but planned", monday, "2026-09-02", true},
        {"not a contract day and no plan (vacation)", monday, "2026-10-14", false},
        {"invalid date", planned, "2026-02-30", false},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(isAccountingDate(testCase.state, testCase.date), testCase.accounting) << testCase.name;
    }
    // The default plan 08:00–13:40 is 340 minutes, under six hours and so without a break, and a
    // sick planned day credits 340/60. A vacation day under a plan credits 0, the plan-free state
    // falls back to 5.4, and a Saturday gives 0.
    EXPECT_NEAR(sicknessCreditHoursForDate(planned, "2026-09-01"), 340.0 / 60, 1e-12);
    EXPECT_EQ(sicknessCreditHoursForDate(planned, "2026-10-13"), 0);
    EXPECT_EQ(sicknessCreditHoursForDate(schoolYear2026(), "2026-09-01"), 5.4);
    EXPECT_EQ(sicknessCreditHoursForDate(planned, "2026-09-05"), 0);
}

TEST(EntryComputation, WorkEvidenceAndActualWork) {
    // Dated after the accounting end and computed first, so it carries its exclusion; it must
    // still count as work evidence but not as actual work.
    Json excluded = computeEntry(entry("2027-08-25", "DB", "08:00", "09:00"), schoolYear2026());
    struct Case {
        const char* name;
        Json entry;
        bool evidence;
        bool actualWork;
    };
    // Timed work needs both times to count as evidence. A class trip needs either no times or
    // both, and an overnight stay counts even with an unreadable start. Leave, pupil absence and
    // entries without an assignment count as neither.
    const Case cases[] = {
        {"timed school work", entry("2026-09-01", "Schulassistenz", "08:00", "12:00"), true, true},
        {"school work without end", entry("2026-09-01", "Schulassistenz", "08:00", ""), false, false},
        {"class trip without times", entry("2026-09-01", "Klassenfahrt"), true, true},
        {"class trip with only an end", entry("2026-09-01", "Klassenfahrt", "", "12:00"), false, false},
        {"overnight stay", entry("2026-09-01", "Übernachtung", "bad", ""), true, true},
        {"leave", entry("2026-09-01", "Urlaub", "08:00", "12:00"), false, false},
        {"pupil absence", entry("2026-09-01", "SbA", "08:00", "12:00"), false, false},
        {"no assignment", entry("2026-09-01", "", "08:00", "12:00"), false, false},
        {"excluded direct activity", excluded, true, false},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(entryProvidesWorkEvidence(testCase.entry), testCase.evidence) << testCase.name;
        EXPECT_EQ(isActualWorkEntry(testCase.entry), testCase.actualWork) << testCase.name;
    }
    // isAutomaticScheduleEntry: the scheduleDerived flag alone is enough, a scheduleHours value
    // given as text is not, and a bound entry whose assignment is changed to DB loses the status.
    Json derivedOnly = entry("2026-09-01", "Schulassistenz", "08:00", "12:00");
    derivedOnly["scheduleDerived"] = true;
    EXPECT_TRUE(isAutomaticScheduleEntry(derivedOnly));
    Json textHours = entry("2026-09-01", "Schulassistenz", "08:00", "12:00");
    textHours["scheduleHours"] = "5.5";
    EXPECT_FALSE(isAutomaticScheduleEntry(textHours));
    Json boundDb = boundEntry("2026-09-01", "08:00", "12:00", 4);
    boundDb["assignment"] = "DB";
    EXPECT_FALSE(isAutomaticScheduleEntry(boundDb));
}

TEST(DailyBreaks, ExamplesOfTheDayRule) {
    struct Range {
        const char* from;
        const char* to;
    };
    struct Case {
        const char* name;
        std::vector<Range> ranges;
        std::vector<int> pauses;
        // The five expected values of the day's dayBreak record, in the order noted; every entry
        // of the day is checked against the same record.
        std::vector<int> dayBreak; // gross, required, existing, automatic, timing
    };
    // For "gap covers part of 45 minutes", 240 + 340 = 580 minutes is over nine hours, so 45
    // minutes are required; the 20-minute gap counts as existing break and the remaining 25 go on
    // the last entry. A 5-minute gap is no break: the entries add up to 415 minutes, yet the day's
    // gross is the full 420 from 07:00 to 14:00. In the last case the 30 minutes are filled from
    // the end: the 10-minute last entry takes all of its 10 and the first entry takes 20.
    const Case cases[] = {
        {"one long entry", {{"07:00", "14:00"}}, {30}, {420, 30, 0, 30, 30}},
        {"short gap keeps one phase",
         {{"07:00", "12:00"}, {"12:05", "14:00"}},
         {0, 30},
         {420, 30, 0, 30, 30}},
        {"gap covers part of 45 minutes",
         {{"07:00", "11:00"}, {"11:20", "17:00"}},
         {0, 25},
         {580, 45, 20, 25, 0}},
        {"gap covers part of 30 minutes",
         {{"07:00", "12:00"}, {"12:20", "16:00"}},
         {0, 10},
         {520, 30, 20, 10, 0}},
        {"gap covers the whole break", {{"07:00", "11:00"}, {"11:30", "16:00"}}, {0, 0}, {510, 30, 30, 0, 0}},
        {"two long phases", {{"06:00", "13:00"}, {"13:15", "20:15"}}, {30, 30}, {840, 45, 15, 60, 60}},
        {"touching entries", {{"08:00", "12:00"}, {"12:00", "15:00"}}, {0, 30}, {420, 30, 0, 30, 30}},
        {"short entry inside a long one",
         {{"07:00", "15:00"}, {"08:00", "09:00"}},
         {0, 30},
         {480, 30, 0, 30, 30}},
        {"identical entries", {{"08:00", "15:00"}, {"08:00", "15:00"}}, {0, 30}, {420, 30, 0, 30, 30}},
        {"exactly six hours", {{"08:00", "14:00"}}, {0}, {360, 0, 0, 0, 0}},
        {"nine hours and a minute", {{"07:00", "16:01"}}, {45}, {541, 45, 0, 45, 45}},
        {"break larger than the last entry",
         {{"07:00", "13:50"}, {"13:55", "14:05"}},
         {20, 10},
         {425, 30, 0, 30, 30}},
    };
    const Json state = schoolYear2026();
    for (const Case& testCase : cases) {
        std::vector<Json> entries;
        for (const Range& range : testCase.ranges) {
            entries.push_back(entry("2026-09-01", "Schulassistenz", range.from, range.to));
        }
        Json day = computeAll(state, entries);
        // ASSERT rather than EXPECT, because the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(day.size(), testCase.pauses.size()) << testCase.name;
        for (std::size_t i = 0; i < testCase.pauses.size(); ++i) {
            int gross = day[i]["grossMinutes"].get<int>();
            EXPECT_EQ(day[i]["pauseMinutes"], testCase.pauses[i]) << testCase.name << " entry " << i;
            // Each entry's hours are its own gross minutes minus the pause placed on it, e.g. (420
            // - 30) / 60 = 6.5 for one long entry.
            EXPECT_NEAR(day[i]["hours"].get<double>(), (gross - testCase.pauses[i]) / 60.0, 1e-12)
                << testCase.name;
            const Json& dayBreak = day[i]["dayBreak"];
            EXPECT_EQ(dayBreak["grossMinutes"], testCase.dayBreak[0]) << testCase.name;
            EXPECT_EQ(dayBreak["requiredBreakMinutes"], testCase.dayBreak[1]) << testCase.name;
            EXPECT_EQ(dayBreak["existingBreakMinutes"], testCase.dayBreak[2]) << testCase.name;
            EXPECT_EQ(dayBreak["automaticBreakMinutes"], testCase.dayBreak[3]) << testCase.name;
            EXPECT_EQ(dayBreak["timingBreakMinutes"], testCase.dayBreak[4]) << testCase.name;
        }
    }
}

TEST(DailyBreaks, OnlyOrdinaryTimedWorkIsBreakable) {
    // The plan 07:15–13:40 lets the bound entry match it exactly.
    const Json state = schoolYear2026WithPlan("07:15", "13:40");
    Json day = computeAll(state, {boundEntry("2026-09-01", "07:15", "13:40", 355.0 / 60),
                                  entry("2026-09-01", "DB", "14:00", "16:00")});
    // The bound entry keeps its stored hours with no break; the two-hour DB entry is under six
    // hours and gets none either.
    EXPECT_NEAR(day[0]["hours"].get<double>(), 355.0 / 60, 1e-12);
    EXPECT_EQ(day[1]["pauseMinutes"], 0);
    EXPECT_EQ(day[1]["hours"], 2);
    // 120 minutes is the DB entry alone, so the bound entry's 385 minutes are left out of the
    // day's gross.
    EXPECT_EQ(day[0]["dayBreak"]["grossMinutes"], 120); // the bound entry carries the day's record too

    // Released from the timetable, the same times lose the automatic break.
    Json released = computeAll(state, {entry("2026-09-01", "Schulassistenz", "07:15", "13:40")});
    EXPECT_NEAR(released[0]["hours"].get<double>(), 355.0 / 60, 1e-12);
    EXPECT_EQ(released[0]["pauseMinutes"], 30);

    // Leave, sick, pupil-sick and class-trip entries are not breakable: none gets a dayBreak
    // record, even with eight or fourteen hours of times.
    Json absences = computeAll(schoolYear2026(),
                               {entry("2026-09-02", "Urlaub"), entry("2026-09-02", "Krank", "08:00", "16:00"),
                                entry("2026-09-02", "Schüler krank", "08:00", "16:00"),
                                entry("2026-09-02", "Klassenfahrt", "07:00", "21:00")});
    for (const Json& computed : absences) {
        EXPECT_FALSE(computed.contains("dayBreak")) << computed["assignment"];
    }
}

TEST(DailyBreaks, KeepsOrderAcrossInterleavedDates) {
    const Json state = schoolYear2026();
    // Output keeps input order. The 1 September entries are listed later-first with a 5-minute
    // gap, so the day spans 07:00–14:00, 420 minutes, and its 30-minute break lands on the
    // later-starting entry at index 0, not on the one listed last.
    Json day = computeAll(state, {entry("2026-09-01", "DB", "12:05", "14:00"),
                                  entry("2026-09-02", "DB", "08:00", "09:00"),
                                  entry("2026-09-01", "DB", "07:00", "12:00")});
    EXPECT_EQ(day[0]["from"], "12:05");
    EXPECT_EQ(day[0]["pauseMinutes"], 30); // the later-starting entry of 1 September
    EXPECT_EQ(day[1]["pauseMinutes"], 0);
    EXPECT_EQ(day[2]["pauseMinutes"], 0);
    EXPECT_EQ(day[1]["dayBreak"]["grossMinutes"], 60);
    // Damaged lists give neutral results instead of failing.
    EXPECT_EQ(applyAutomaticDailyBreaks(Json("x")), Json::array());
    // An array of non-object items keeps its length.
    EXPECT_EQ(applyAutomaticDailyBreaks(Json::array({1, "x", nullptr})).size(), 3u);
    EXPECT_EQ(computeEntry(Json("x"), state)["hours"], 0);
}

TEST(DailyBreaks, DateReturningAfterAnotherDayJoinsItsOwnDay) {
    const Json state = schoolYear2026();
    // The 1 September entries touch end to start (07:00–10:00, 10:00–12:00, 12:00–14:00) but are
    // split in the list by a 2 September entry. They must still form one 420-minute day, with the
    // 30-minute break on the last of them at index 3.
    Json day = computeAll(
        state, {entry("2026-09-01", "DB", "07:00", "10:00"), entry("2026-09-02", "DB", "08:00", "09:00"),
                entry("2026-09-01", "DB", "10:00", "12:00"), entry("2026-09-01", "DB", "12:00", "14:00")});
    // 1 September is one phase of seven hours, 2 September one hour.
    for (int index : {0, 2, 3}) {
        EXPECT_EQ(day[index]["dayBreak"]["grossMinutes"], 420) << index;
    }
    EXPECT_EQ(day[1]["dayBreak"]["grossMinutes"], 60);
    EXPECT_EQ(day[3]["pauseMinutes"], 30);

    // The groups hold pointers into day, compared by address in list order, so day must not be
    // changed or reallocated while groups is in use.
    const EntriesByDate groups = groupEntriesByDate(entryRefs(day));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].first, "2026-09-01");
    EXPECT_EQ(groups[0].second, (EntryRefs{&day[0], &day[2], &day[3]}));
    EXPECT_EQ(groups[1].first, "2026-09-02");
    EXPECT_EQ(groups[1].second, (EntryRefs{&day[1]}));
}
