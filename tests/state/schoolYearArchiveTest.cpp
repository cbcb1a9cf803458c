// Switching school years in the record: parking the current year in the archive,
// starting a never-used year, coming back to an archived one, the schedule history
// and "Vorjahr übernehmen", and the changes of the enabled years.
#include "state/schoolYearArchive.h"

#include "calculations/closedMonths.h"
#include "calculations/dates.h"
#include "schoolCalendar/builtinVacations.h"
#include "schoolCalendar/holidays.h"
#include "state/calendarSettingsChanges.h"
#include "state/normalizeState.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace taktwerk {
namespace {

// A fixed reference date handed to every normalization, month close and switch, so each run of the
// tests sees the same day.
constexpr std::string_view TODAY = "2027-09-15";

// Only Monday and Thursday get times, both with the same span, and the child below uses this map
// for its even and its odd week alike.
Json week(const char* from, const char* to) {
    return Json{{"Mo", {{"from", from}, {"to", to}}}, {"Do", {{"from", from}, {"to", to}}}};
}

Json child(const char* id, const char* studentId, const char* name, const char* from, const char* to) {
    return Json{{"id", id},
                {"studentId", studentId},
                {"name", name},
                {"preLeadMinutes", 5},
                {"postLeadMinutes", 0},
                {"evenWeek", week(from, to)},
                {"oddWeek", week(from, to)}};
}

// A four-hour entry without pause on the given date; the note carries a year marker so a test can
// tell which year an entry came back from.
Json entry(const char* id, const char* date, const char* note) {
    return Json{{"id", id},        {"date", date},  {"assignment", "Schulassistenz"},
                {"from", "08:00"}, {"to", "12:00"}, {"pauseMinutes", 0},
                {"activity", ""},  {"note", note}};
}

// School year 2026/2027 of Erika Muster: pupil "K1", a contract of 27 hours, a
// timetable in two periods (autumn, then the rest of the year), entries in
// September and March, September closed.
Json record2026() {
    // This profile is what the round-trip test expects back; its openingBalance of 4.5 is checked
    // again after returning to 2026.
    Json profile{{"firstName", "Erika"},
                 {"lastName", "Muster"},
                 {"contractHours", 27},
                 {"workWeekdays", {1, 2, 3, 4, 5}},
                 {"vacationDays", 30},
                 {"openingBalance", 4.5},
                 {"students", Json::array({Json{{"id", "s1"}, {"name", "K1"}}})}};
    // The two periods meet at the turn of the year: "Herbst" ends 2026-12-31 and "Rest" starts
    // 2027-01-01, so a shift by one year must give 2027-08-01 to 2027-12-31 and 2028-01-01 to
    // 2028-08-31.
    Json record{{"schoolYearStart", 2026},
                {"enabledSchoolYears", {2026, 2027, 2028}},
                {"profile", profile},
                {"certificateEndTime", "11:15"},
                {"contractPeriods", Json::array({Json{{"id", "c1"},
                                                      {"label", "Vertrag 1"},
                                                      {"validFrom", "2026-08-13"},
                                                      {"validTo", ""},
                                                      {"hoursPerWeek", 27},
                                                      {"workWeekdays", {1, 2, 3, 4, 5}}}})},
                {"schedulePeriods",
                 Json::array({Json{{"id", "p1"},
                                   {"label", "Herbst"},
                                   {"validFrom", "2026-08-01"},
                                   {"validTo", "2026-12-31"},
                                   {"children", Json::array({child("k1", "s1", "K1", "08:00", "12:00")})}},
                              Json{{"id", "p2"},
                                   {"label", "Rest"},
                                   {"validFrom", "2027-01-01"},
                                   {"validTo", "2027-08-31"},
                                   {"children", Json::array({child("k2", "s1", "K1", "08:30", "13:00")})}}})},
                {"entries", Json{{"september", Json::array({entry("e1", "2026-09-14", "Jahr 2026")})},
                                 {"maerz", Json::array({entry("e2", "2027-03-01", "Jahr 2026")})}}}};
    Json state = normalizeLoadedState(std::move(record), TODAY);
    closeMonth(state, "september", TODAY, "2027-09-15T08:00:00.000Z");
    // As the next unlock reads it.
    return normalizeLoadedState(std::move(state), TODAY);
}

// The ids of every period and of each child inside it go into one flat set, which the tests use to
// prove that copies were given fresh ids.
std::set<std::string> idsOf(const Json& periods) {
    std::set<std::string> ids;
    for (const Json& period : periods) {
        ids.insert(period["id"].get<std::string>());
        for (const Json& c : period["children"]) {
            ids.insert(c["id"].get<std::string>());
        }
    }
    return ids;
}

// The entries are summed over all month lists, so a year that was never used must give 0.
std::size_t entryCount(const Json& state) {
    std::size_t count = 0;
    for (const auto& [month, list] : state["entries"].items()) {
        count += list.size();
    }
    return count;
}

// Date strings from the calendar helpers become a JSON array, the form the record keeps under
// vacations and holidays.
Json toList(const std::vector<std::string>& dates) {
    return Json(dates);
}

// The year-dependent members, which a round trip through the archive must give back.
Json yearMembers(const Json& state) {
    // Members that a switch always rewrites, such as schoolYearStart, schoolYearData and
    // scheduleHistory, are left out, so only what belongs to one year is compared.
    Json members = Json::object();
    for (const char* name : {"profile", "contractPeriods", "certificateEndTime", "entries", "monthSettings",
                             "schedulePeriods", "vacations", "holidays", "certificateDays"}) {
        members[name] = state[name];
    }
    return members;
}

// The record without the ids of the schedule history, which every leave draws anew.
Json withoutHistoryIds(Json state) {
    // Ids are dropped at both levels, the period and each child, while every other field of a
    // history entry must still match.
    for (auto& [year, periods] : state["scheduleHistory"].items()) {
        for (Json& period : periods) {
            period.erase("id");
            for (Json& c : period["children"]) {
                c.erase("id");
            }
        }
    }
    return state;
}

TEST(SchoolYearSwitch, ANeverUsedYearStartsEmptyWithTheProfileAndTheTimetableMovedByOneYear) {
    Json state = record2026();
    const Json profile = state["profile"];
    const Json contracts = state["contractPeriods"];
    const std::set<std::string> oldIds = idsOf(state["schedulePeriods"]);

    // 2027 has no archive entry, so 2026 is parked and 2027 is built from the profile, the
    // contracts and the timetable of the year just left.
    switchSchoolYear(state, 2027, TODAY);

    EXPECT_EQ(state["schoolYearStart"], 2027);
    EXPECT_EQ(entryCount(state), 0u);
    EXPECT_EQ(state["monthSettings"], Json::object());
    EXPECT_EQ(state["profile"], profile);
    EXPECT_EQ(state["contractPeriods"], contracts);
    EXPECT_EQ(state["certificateEndTime"], "11:15");
    EXPECT_EQ(state["vacations"], toList(niedersachsenVacationsForSchoolYear(2027, state)));
    // The vacations must match the built-in calendar for 2027 computed on the new state, and their
    // count is pinned as well.
    EXPECT_EQ(state["vacations"].size(), 109u);
    EXPECT_EQ(state["holidays"], toList(niedersachsenHolidaysForSchoolYear(2027)));
    // The certificate days of 2027 with the inherited end time.
    ASSERT_EQ(state["certificateDays"].size(), 2u);
    EXPECT_EQ(state["certificateDays"][0]["date"], "2028-01-28");
    EXPECT_EQ(state["certificateDays"][1]["date"], "2028-07-19");
    // Only the second certificate day is checked for its end time, and it must carry 11:15, the
    // record's certificateEndTime, rather than a default.
    EXPECT_EQ(state["certificateDays"][1]["endTime"], "11:15");

    const Json& periods = state["schedulePeriods"];
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(periods[0]["label"], "Herbst");
    // Each date moves by exactly one year while the label stays: 2026-08-01 becomes 2027-08-01,
    // and the second period's 2027-08-31 becomes 2028-08-31.
    EXPECT_EQ(periods[0]["validFrom"], "2027-08-01");
    EXPECT_EQ(periods[0]["validTo"], "2027-12-31");
    EXPECT_EQ(periods[1]["validFrom"], "2028-01-01");
    EXPECT_EQ(periods[1]["validTo"], "2028-08-31");
    EXPECT_EQ(periods[1]["children"][0]["studentId"], "s1");
    EXPECT_EQ(periods[1]["children"][0]["preLeadMinutes"], 5);
    // The times of the week are carried over unchanged: the second period still starts at 08:30.
    EXPECT_EQ(periods[1]["children"][0]["evenWeek"]["Mo"]["from"], "08:30");
    for (const std::string& id : idsOf(periods)) {
        EXPECT_FALSE(oldIds.contains(id)) << id;
    }

    // 2026 is parked whole, its timetable also in the history.
    const Json& parked = state["schoolYearData"]["2026"];
    EXPECT_EQ(parked["entries"]["maerz"][0]["id"], "e2");
    EXPECT_TRUE(parked["monthSettings"]["september"]["closed"].get<bool>());
    EXPECT_EQ(idsOf(parked["schedulePeriods"]), oldIds);
    ASSERT_TRUE(state["scheduleHistory"].contains("2026"));
    // The history entry keeps the original dates of 2026, unshifted.
    EXPECT_EQ(state["scheduleHistory"]["2026"][0]["validFrom"], "2026-08-01");
}

TEST(SchoolYearSwitch, ComingBackRestoresEntriesClosedMonthsAndTheArchivedTimetable) {
    Json state = record2026();
    // Snapshot of the 2026 members before leaving, compared whole after the return.
    const Json before = yearMembers(state);

    switchSchoolYear(state, 2027, TODAY);
    // Each of these edits is made while 2027 is current; none of them may reach 2026, since
    // profile and contracts are kept per year.
    state["entries"]["oktober"] = Json::array({entry("e9", "2027-10-04", "Jahr 2027")});
    state["profile"]["firstName"] = "Erika 2027";
    state["profile"]["openingBalance"] = -3;
    state["contractPeriods"][0]["hoursPerWeek"] = 20;
    switchSchoolYear(state, 2026, TODAY);

    // The archive's own profile, contracts, entries, closed month and schedule ids.
    EXPECT_EQ(yearMembers(state), before);
    EXPECT_EQ(state["profile"]["firstName"], "Erika");
    EXPECT_EQ(state["profile"]["openingBalance"], 4.5);
    EXPECT_EQ(state["contractPeriods"][0]["hoursPerWeek"], 27);
    // The snapshot that closeMonth stored for September survives the trip through the archive.
    EXPECT_TRUE(state["monthSettings"]["september"]["closedSnapshot"].is_object());
    // The history holds new copies of the timetables of both years.
    std::set<std::string> current = idsOf(state["schedulePeriods"]);
    for (const char* year : {"2026", "2027"}) {
        ASSERT_TRUE(state["scheduleHistory"].contains(year)) << year;
        for (const std::string& id : idsOf(state["scheduleHistory"][year])) {
            EXPECT_FALSE(current.contains(id)) << year << " " << id;
        }
    }
    // The 2026 history keeps its own end date of 2027-08-31, not a shifted one.
    EXPECT_EQ(state["scheduleHistory"]["2026"][1]["validTo"], "2027-08-31");
    // And 2027 keeps what was entered there.
    EXPECT_EQ(state["schoolYearData"]["2027"]["entries"]["oktober"][0]["note"], "Jahr 2027");
    EXPECT_EQ(state["schoolYearData"]["2027"]["profile"]["firstName"], "Erika 2027");
}

TEST(SchoolYearSwitch, AwayAndBackTwiceGivesTheIdenticalRecord) {
    Json state = record2026();
    switchSchoolYear(state, 2027, TODAY);
    switchSchoolYear(state, 2026, TODAY);
    // Copy after one round trip; a second trip must give the same record, apart from the history
    // ids drawn anew at each leave.
    const Json once = state;
    switchSchoolYear(state, 2027, TODAY);
    switchSchoolYear(state, 2026, TODAY);
    EXPECT_EQ(withoutHistoryIds(state), withoutHistoryIds(once));
    // A repair at the next unlock changes nothing either.
    EXPECT_EQ(normalizeLoadedState(state, TODAY), state);
}

// Moving a period by one year: 2028-02-29 exists in the leap year 2028 but 2029 has no such day,
// so it ends up as 2029-02-28, while 2028-01-01 simply becomes 2029-01-01.
TEST(SchoolYearSwitch, TheTwentyNinthOfFebruaryBecomesTheTwentyEighth) {
    Json state = record2026();
    switchSchoolYear(state, 2027, TODAY);
    state["schedulePeriods"][1]["validTo"] = "2028-02-29";
    switchSchoolYear(state, 2028, TODAY);
    EXPECT_EQ(state["schedulePeriods"][1]["validFrom"], "2029-01-01");
    EXPECT_EQ(state["schedulePeriods"][1]["validTo"], "2029-02-28");
}

TEST(SchoolYearSwitch, ANewYearTakesItsOwnHistoryFirstThenTheYearJustLeft) {
    Json state = record2026();
    switchSchoolYear(state, 2027, TODAY);
    // A timetable remembered for 2028 earlier (the archive entry itself is gone).
    state["scheduleHistory"]["2028"] =
        Json::array({Json{{"id", "h1"},
                          {"label", "Gemerkt"},
                          {"validFrom", "2028-09-01"},
                          {"validTo", "2029-06-30"},
                          {"children", Json::array({child("hk", "s1", "K1", "09:00", "11:00")})}}});
    // The remembered 2028 timetable wins over shifting the one of 2027: its label and dates are
    // taken as they are, and only its ids are replaced.
    switchSchoolYear(state, 2028, TODAY);
    ASSERT_EQ(state["schedulePeriods"].size(), 1u);
    EXPECT_EQ(state["schedulePeriods"][0]["label"], "Gemerkt");
    EXPECT_EQ(state["schedulePeriods"][0]["validFrom"], "2028-09-01"); // dates stay
    EXPECT_NE(state["schedulePeriods"][0]["id"], "h1");

    // Without any history the new year gets a blank timetable of its own.
    Json bare = record2026();
    // With the history emptied, restoreSchoolYear reads nothing from the live 2026 periods that
    // are still in the record; the result is one blank period from 2029-08-01 to 2030-08-31 whose
    // child is linked to s1, the profile's only pupil.
    bare["scheduleHistory"] = Json::object();
    restoreSchoolYear(bare, 2029, 2026, TODAY);
    ASSERT_EQ(bare["schedulePeriods"].size(), 1u);
    EXPECT_EQ(bare["schedulePeriods"][0]["validFrom"], "2029-08-01");
    EXPECT_EQ(bare["schedulePeriods"][0]["validTo"], "2030-08-31");
    EXPECT_EQ(bare["schedulePeriods"][0]["children"][0]["studentId"], "s1");
}

TEST(SchoolYearSwitch, AnEmptyHistoryListStillLeavesATimetable) {
    Json state = record2026();
    // The whole history is replaced, so the only entry is an empty list for 2027; the test expects
    // a blank timetable of one period starting 2027-08-01.
    state["scheduleHistory"] = Json{{"2027", Json::array()}};
    state["schoolYearStart"] = 2027;
    restoreSchoolYear(state, 2027, 2026, TODAY);
    ASSERT_EQ(state["schedulePeriods"].size(), 1u);
    EXPECT_EQ(state["schedulePeriods"][0]["validFrom"], "2027-08-01");
}

TEST(PreviousSchedule, TakesTheTimetableOfTheYearBeforeWhenItWasLeft) {
    // 2026 -> 2027 -> 2028: 2027 was left, its timetable is in the history.
    Json state = record2026();
    switchSchoolYear(state, 2027, TODAY);
    // The label marks 2027's timetable so that the later copy can be traced back to it.
    state["schedulePeriods"][0]["label"] = "Herbst 2027";
    switchSchoolYear(state, 2028, TODAY);
    // The live timetable is emptied, so anything that appears after the copy must come from the
    // history entry of 2027.
    state["schedulePeriods"] = Json::array();
    ASSERT_EQ(copyPreviousSchedule(state), PreviousScheduleCopy::Copied);
    ASSERT_EQ(state["schedulePeriods"].size(), 2u);
    EXPECT_EQ(state["schedulePeriods"][0]["label"], "Herbst 2027");
    // The copy is shifted to the current year: 2027-08-01 becomes 2028-08-01.
    EXPECT_EQ(state["schedulePeriods"][0]["validFrom"], "2028-08-01");
    EXPECT_EQ(state["schedulePeriods"][0]["children"][0]["studentId"], "s1");

    // 2026 -> 2028 directly: 2027 was never left.
    Json skipped = record2026();
    // Jumping straight to 2028 never leaves 2027, so the history has no 2027 entry;
    // copyPreviousSchedule answers NoneStored and leaves the timetable as it was.
    switchSchoolYear(skipped, 2028, TODAY);
    const Json periods = skipped["schedulePeriods"];
    EXPECT_EQ(copyPreviousSchedule(skipped), PreviousScheduleCopy::NoneStored);
    EXPECT_EQ(skipped["schedulePeriods"], periods);
}

TEST(CloneSchedulePeriods, RepairsAndRenumbersButKeepsTheDates) {
    Json state = record2026();
    Json periods = state["schedulePeriods"];
    periods[0]["children"][0]["preLeadMinutes"] = 40; // repaired to 15
    periods[0]["validTo"] = "31.12.2026";             // not a date: repaired to ""
    // The copies are compared field by field: new ids, studentId and the week kept, the lead of 40
    // minutes clamped to 15, a validTo that is not an ISO date emptied, and a valid date
    // untouched.
    Json copies = cloneSchedulePeriods(periods, state);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0]["id"], periods[0]["id"]);
    EXPECT_NE(copies[0]["children"][0]["id"], periods[0]["children"][0]["id"]);
    EXPECT_EQ(copies[0]["children"][0]["studentId"], "s1");
    EXPECT_EQ(copies[0]["children"][0]["preLeadMinutes"], 15);
    EXPECT_EQ(copies[0]["validFrom"], "2026-08-01");
    EXPECT_EQ(copies[0]["validTo"], "");
    EXPECT_EQ(copies[1]["validTo"], "2027-08-31");
    EXPECT_EQ(copies[1]["children"][0]["evenWeek"], periods[1]["children"][0]["evenWeek"]);
}

TEST(RememberSchoolYear, StoresCopiesThatLaterEditsDoNotReach) {
    Json state = record2026();
    // The current year goes into schoolYearData and into scheduleHistory as copies, so the edits
    // that follow must not show up in either.
    rememberSchoolYear(state);
    state["entries"]["maerz"][0]["note"] = "geändert";
    state["schedulePeriods"][0]["label"] = "geändert";
    EXPECT_EQ(state["schoolYearData"]["2026"]["entries"]["maerz"][0]["note"], "Jahr 2026");
    EXPECT_EQ(state["schoolYearData"]["2026"]["schedulePeriods"][0]["label"], "Herbst");
    EXPECT_EQ(state["scheduleHistory"]["2026"][0]["label"], "Herbst");
}

TEST(EnabledSchoolYears, DeactivatingTheCurrentYearRestoresTheLowestActiveOne) {
    Json state = record2026();
    // The switch goes straight from 2026 to 2028; the January entry that follows belongs to 2028
    // only.
    switchSchoolYear(state, 2028, TODAY);
    state["entries"]["januar"] = Json::array({entry("e8", "2029-01-08", "Jahr 2028")});

    // The years are passed unsorted and stored sorted; 2028, the current year, is dropped, so the
    // lowest active year, 2026, is restored and the call returns true.
    EXPECT_TRUE(changeEnabledSchoolYears(state, {2027, 2026}, TODAY));
    EXPECT_EQ(state["enabledSchoolYears"], Json({2026, 2027}));
    EXPECT_EQ(state["schoolYearStart"], 2026);
    // e2 is an entry of 2026, so its presence shows that the archived year came back.
    EXPECT_EQ(state["entries"]["maerz"][0]["id"], "e2");
    // The deactivated year keeps its archive entry, with what was entered last.
    EXPECT_EQ(state["schoolYearData"]["2028"]["entries"]["januar"][0]["id"], "e8");

    // A change that keeps the current year only recomputes its calendar.
    state["vacations"] = Json::array();
    EXPECT_FALSE(changeEnabledSchoolYears(state, {2026}, TODAY));
    EXPECT_EQ(state["schoolYearStart"], 2026);
    EXPECT_EQ(state["vacations"].size(), 102u);
}

TEST(VacationImports, StoreKeepsDeclinedYearsAndRemovalRecomputesTheCalendar) {
    // A record for 2031 starts with no vacations before any import.
    Json state = normalizeLoadedState(Json{{"schoolYearStart", 2031}, {"enabledSchoolYears", {2031}}}, TODAY);
    ASSERT_TRUE(state["vacations"].empty());
    // The helper builds six vacation blocks; only the last ends at summerEnd, so two imports of
    // the same year can differ. The dates are each day of every block clipped to the school year,
    // so the first block, starting 2031-07-10, contributes days only from 2031-08-01. The plain
    // string comparison works because ISO dates sort in order.
    auto calendar = [](int year, const std::string& summerEnd) {
        YearCalendar c;
        c.year = year;
        const std::string y = std::to_string(year);
        const std::string y1 = std::to_string(year + 1);
        c.blocks = {{y + "-07-10", y + "-08-20", 42},   {y + "-10-13", y + "-10-24", 12},
                    {y + "-12-22", y1 + "-01-05", 15},  {y1 + "-02-02", y1 + "-02-03", 2},
                    {y1 + "-03-23", y1 + "-04-07", 16}, {y1 + "-07-02", summerEnd, 0}};
        for (const VacationBlock& block : c.blocks) {
            for (std::string day = std::max(block.start, y + "-08-01");
                 day <= block.end && day <= y1 + "-08-31"; day = addDays(day, 1)) {
                c.dates.push_back(day);
            }
        }
        return c;
    };
    // No year is declined here; the file name and the import time are stored for 2031, and
    // vacations and two certificate days appear.
    storeVacationImports(state, {calendar(2031, "2032-08-12")}, {}, "erste.ics", "2027-09-15T08:00:00.000Z");
    EXPECT_EQ(state["vacationCalendarImports"]["2031"]["fileName"], "erste.ics");
    EXPECT_TRUE(state["vacationCalendarImports"]["2031"]["complete"].get<bool>());
    EXPECT_FALSE(state["vacations"].empty());
    EXPECT_EQ(state["certificateDays"].size(), 2u);

    // A second file for 2031 and 2032; the user keeps the first import of 2031.
    storeVacationImports(state, {calendar(2031, "2032-08-14"), calendar(2032, "2033-08-11")}, {2031},
                         "zweite.ics", "2027-09-16T08:00:00.000Z");
    EXPECT_EQ(state["enabledSchoolYears"], Json({2031, 2032}));
    EXPECT_EQ(state["vacationCalendarImports"]["2031"]["fileName"], "erste.ics");
    EXPECT_EQ(state["vacationCalendarImports"]["2032"]["fileName"], "zweite.ics");

    // The first removal returns true and the second false, since nothing is left to remove.
    EXPECT_TRUE(removeVacationImport(state, 2031));
    EXPECT_FALSE(removeVacationImport(state, 2031));
    // Removing the import of the current year 2031 empties its vacations and certificate days,
    // while the enabled years stay as they were.
    EXPECT_TRUE(state["vacations"].empty());
    EXPECT_TRUE(state["certificateDays"].empty());
    EXPECT_EQ(state["enabledSchoolYears"], Json({2031, 2032}));
}

} // namespace
} // namespace taktwerk
