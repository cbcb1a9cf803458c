/*
 * Tests the whole-record repair. normalizeState repairs a state in place for a given today date,
 * and normalizeLoadedState, wrapped by loadedState, returns the repaired candidate. Each test
 * feeds a damaged member and checks the outcome. The areas covered are school-year selection,
 * calendar lists that are rebuilt, profile numbers and weekdays, and students and their timetable
 * binding. They also include entries filed by month, month settings, archived years and schedule
 * history, closed-month snapshots, and that a second repair changes nothing.
 */
#include "state/normalizeState.h"

#include "calculations/closedMonths.h"
#include "state/emptyUserState.h"
#include "state/stateDefaults.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace taktwerk {
namespace {

// Fixed date handed to every repair as today, so the results do not depend on the clock.
constexpr std::string_view TODAY = "2026-09-15";

// Takes the candidate by value and moves it in, so callers keep their own copy to alter and reuse,
// as several tests do.
Json loadedState(Json candidate) {
    return normalizeLoadedState(std::move(candidate), TODAY);
}

// From and to can be set so a test can store an entry with empty times.
Json entry(const char* id, const char* date, const char* assignment = "Schulassistenz",
           const char* from = "08:00", const char* to = "12:00") {
    return Json{{"id", id},     {"date", date}, {"assignment", assignment},
                {"from", from}, {"to", to},     {"pauseMinutes", 0}};
}

// A brand-new record: defaults, seeded lists, then one repair pass.
Json freshState() {
    Json state = createDefaultState();
    seedOriginalLists(state);
    normalizeState(state, TODAY);
    return state;
}

// Profile figures start empty rather than 0, except openingBalance. The one student and the only
// child of the one blank period share the generated id.
TEST(NormalizeState, FreshStateHasOneStudentBoundToOneBlankTimetable) {
    const Json state = freshState();
    const Json& profile = state["profile"];
    ASSERT_EQ(profile["students"].size(), 1u);
    EXPECT_EQ(profile["students"][0]["name"], "");
    EXPECT_EQ(profile["studentName"], "");
    EXPECT_EQ(profile["openingBalance"], 0);
    EXPECT_EQ(profile["contractHours"], "");
    EXPECT_EQ(profile["vacationDays"], "");
    EXPECT_EQ(profile["workDays"], "");
    EXPECT_EQ(state["contractPeriods"], Json::array());
    EXPECT_EQ(state["entries"], Json::object());
    EXPECT_EQ(state["scheduleHistory"], Json::object());
    EXPECT_EQ(state["schoolYearStart"], 2026);
    EXPECT_EQ(state["enabledSchoolYears"], Json::array({2026}));

    ASSERT_EQ(state["schedulePeriods"].size(), 1u);
    const Json& period = state["schedulePeriods"][0];
    EXPECT_EQ(period["label"], "Stundenplan 1");
    EXPECT_EQ(period["validFrom"], "2026-08-01");
    EXPECT_EQ(period["validTo"], "2027-08-31");
    ASSERT_EQ(period["children"].size(), 1u);
    EXPECT_EQ(period["children"][0]["name"], "Kind 1");
    EXPECT_EQ(period["children"][0]["studentId"], profile["students"][0]["id"]);

    // The calendar lists are filled for school year 2026/2027.
    EXPECT_EQ(state["vacations"].size(), 102u);
    EXPECT_EQ(state["holidays"].size(), 12u);
    ASSERT_EQ(state["certificateDays"].size(), 2u);
    EXPECT_EQ(state["certificateDays"][0]["date"], "2027-01-29");
    EXPECT_EQ(state["certificateDays"][1]["date"], "2027-07-07");
}

// Null, number, text and array all become a complete default record, not just an empty object.
TEST(NormalizeState, AnyNonObjectBecomesADefaultRecord) {
    for (Json candidate : {Json(), Json(5), Json("text"), Json::array({1, 2})}) {
        normalizeState(candidate, TODAY);
        ASSERT_TRUE(candidate.is_object());
        EXPECT_EQ(candidate["schoolYearStart"], 2026);
        EXPECT_EQ(candidate["schedulePeriods"].size(), 1u);
        EXPECT_EQ(candidate["vacations"].size(), 102u);
    }
}

TEST(NormalizeState, SchoolYearMustBeEnabled) {
    // 2025 is not enabled and is replaced by 2026; the enabled list comes back sorted.
    Json state = loadedState(Json{{"schoolYearStart", 2025}, {"enabledSchoolYears", {2027, 2026}}});
    EXPECT_EQ(state["enabledSchoolYears"], Json::array({2026, 2027}));
    EXPECT_EQ(state["schoolYearStart"], 2026);

    // A stored year is enabled by itself; numeric text counts.
    state = loadedState(Json{{"schoolYearStart", "2027"}, {"enabledSchoolYears", "bad"}});
    EXPECT_EQ(state["enabledSchoolYears"], Json::array({2027}));
    EXPECT_EQ(state["schoolYearStart"], 2027);
    // The calendar follows the chosen year: 2027 brings 109 vacation days and a first certificate
    // day in January 2028.
    EXPECT_EQ(state["vacations"].size(), 109u);
    EXPECT_EQ(state["certificateDays"][0]["date"], "2028-01-28");
}

// Stored vacations, holidays and certificate days are discarded and rebuilt. The impossible end
// time 25:00 is replaced by 10:40, which the certificate days then carry.
TEST(NormalizeState, CalendarListsAreAlwaysComputedAfresh) {
    Json candidate = Json::object();
    candidate["vacations"] = Json::array({"2026-09-01"});
    candidate["holidays"] = "none";
    candidate["certificateDays"] = Json::array({Json{{"date", "2026-09-02"}}});
    candidate["certificateEndTime"] = "25:00";
    const Json state = loadedState(candidate);
    EXPECT_EQ(state["vacations"].size(), 102u);
    EXPECT_EQ(state["vacations"][0], "2026-08-01");
    EXPECT_EQ(state["holidays"][0], "2026-10-03");
    EXPECT_EQ(state["certificateEndTime"], "10:40");
    EXPECT_EQ(state["certificateDays"][0]["endTime"], "10:40");

    // A valid end time is kept and reaches the certificate days too.
    candidate["certificateEndTime"] = "11:15";
    EXPECT_EQ(loadedState(candidate)["certificateDays"][1]["endTime"], "11:15");
}

TEST(NormalizeState, ProfileNumbers) {
    struct Case {
        Json stored;
        Json contractHours;
        Json openingBalance;
    };
    // Each stored value goes into both contractHours and vacationDays. Empty and comma-decimal
    // text become empty, a negative number becomes 0, and "27.5" is read as 27.5.
    const Case cases[] = {
        {"", "", 0},
        {"12,5", "", 0},
        {-3, 0, 0},
        {"27.5", 27.5, 0},
    };
    for (const Case& testCase : cases) {
        Json profile = Json{{"contractHours", testCase.stored}, {"vacationDays", testCase.stored}};
        const Json state = loadedState(Json{{"profile", profile}});
        EXPECT_EQ(state["profile"]["contractHours"], testCase.contractHours) << testCase.stored.dump();
        EXPECT_EQ(state["profile"]["vacationDays"], testCase.contractHours) << testCase.stored.dump();
    }
    // openingBalance may be negative, and an empty or unreadable value becomes 0 instead of empty.
    EXPECT_EQ(loadedState(Json{{"profile", {{"openingBalance", ""}}}})["profile"]["openingBalance"], 0);
    EXPECT_EQ(loadedState(Json{{"profile", {{"openingBalance", -4.5}}}})["profile"]["openingBalance"], -4.5);
    EXPECT_EQ(loadedState(Json{{"profile", {{"openingBalance", "x"}}}})["profile"]["openingBalance"], 0);
}

TEST(NormalizeState, WorkingWeekdaysAndWorkDays) {
    struct Case {
        const char* name;
        Json workWeekdays;
        Json workDays;
        Json expectedWeekdays;
        Json expectedWorkDays;
    };
    // In the first case "2" duplicates 2 and 7 is dropped, leaving {2, 5}. workDays then follows
    // the list's size 2 rather than the stored 4. With no weekdays, a count of 5 is expanded to 1
    // to 5, while 3 stays a bare count. Counts of 8 and 0 are out of range and become empty.
    const Case cases[] = {
        {"list decides the count", Json::array({5, "2", 2, 7}), 4, Json::array({2, 5}), 2},
        {"declared five days", Json::array(), 5, Json::array({1, 2, 3, 4, 5}), 5},
        {"impossible count", Json::array(), 8, Json::array(), ""},
        {"count below one", Json::array(), 0, Json::array(), ""},
        {"unreadable count", "Mo-Fr", "viele", Json::array(), ""},
        {"declared count without weekdays stays", Json::array(), "3", Json::array(), 3},
    };
    for (const Case& testCase : cases) {
        const Json profile = Json{{"workWeekdays", testCase.workWeekdays}, {"workDays", testCase.workDays}};
        const Json state = loadedState(Json{{"profile", profile}});
        EXPECT_EQ(state["profile"]["workWeekdays"], testCase.expectedWeekdays) << testCase.name;
        EXPECT_EQ(state["profile"]["workDays"], testCase.expectedWorkDays) << testCase.name;
    }
}

// The first student loses age and has its name trimmed. The second's repeated id is replaced, and
// the number 7 becomes a student with an empty name.
TEST(NormalizeState, StudentsGetUniqueIdsAndTrimmedNames) {
    const Json students = Json::array({
        Json{{"id", "s1"}, {"name", " Anna "}, {"age", 9}},
        Json{{"id", "s1"}, {"name", "Ben"}},
        7,
    });
    const Json state = loadedState(Json{{"profile", {{"students", students}}}});
    const Json& repaired = state["profile"]["students"];
    ASSERT_EQ(repaired.size(), 3u);
    EXPECT_EQ(repaired[0], Json({{"id", "s1"}, {"name", "Anna"}}));
    EXPECT_NE(repaired[1]["id"], "s1");
    EXPECT_EQ(repaired[2]["name"], "");
    // The joined studentName leaves out the empty name.
    EXPECT_EQ(state["profile"]["studentName"], "Anna, Ben");
    // Every student has a timetable child in the one period, in the students' order.
    const Json& children = state["schedulePeriods"][0]["children"];
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[1]["studentId"], repaired[1]["id"]);
    EXPECT_EQ(children[2]["name"], "Kind 3");
}

TEST(NormalizeState, LegacyStudentsComeFromTheSingleNameAndTimetableChildren) {
    const Json week = Json{{"Mo", {{"from", "08:00"}, {"to", "12:00"}, {"pauseMinutes", 0}}}};
    Json candidate = Json::object();
    candidate["profile"] = Json{{"studentName", " Mia "}};
    // With no students list, students are built from studentName and the children's names; Mia
    // appears in both yet yields one student.
    candidate["schedulePeriods"] = Json::array({Json{
        {"validFrom", "2026-08-01"},
        {"validTo", "2027-07-31"},
        {"children", Json::array({Json{{"name", "Mia"}}, Json{{"name", " Leo "}, {"evenWeek", week}}})},
    }});
    const Json state = loadedState(candidate);
    const Json& students = state["profile"]["students"];
    ASSERT_EQ(students.size(), 2u);
    EXPECT_EQ(students[0]["name"], "Mia");
    EXPECT_EQ(students[1]["name"], "Leo");
    EXPECT_EQ(state["profile"]["studentName"], "Mia, Leo");
    const Json& children = state["schedulePeriods"][0]["children"];
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]["studentId"], students[0]["id"]);
    // " Leo " is matched by exact name only, so Leo's timetable child is a new one.
    EXPECT_EQ(children[1]["studentId"], students[1]["id"]);
    EXPECT_EQ(children[1]["evenWeek"], Json::object());
}

// A period with its own weeks and no children hands them to a child bound to the only student, and
// keeps its own copy of evenWeek.
TEST(NormalizeState, OldPeriodWithOwnWeeksKeepsThemForTheNamedStudent) {
    const Json week = Json{{"Di", {{"from", "08:00"}, {"to", "13:00"}, {"pauseMinutes", 0}}}};
    Json candidate = Json::object();
    candidate["profile"] = Json{{"students", Json::array({Json{{"id", "s"}, {"name", "Mia"}}})}};
    candidate["schedulePeriods"] =
        Json::array({Json{{"id", "p"}, {"evenWeek", week}, {"oddWeek", Json::object()}}});
    const Json state = loadedState(candidate);
    const Json& period = state["schedulePeriods"][0];
    ASSERT_EQ(period["children"].size(), 1u);
    EXPECT_EQ(period["children"][0]["studentId"], "s");
    EXPECT_EQ(period["children"][0]["evenWeek"], week);
    EXPECT_EQ(period["evenWeek"], week);
}

TEST(NormalizeState, EmptyLaterPeriodsDisappearButTheFirstStays) {
    const Json week = Json{{"Mo", {{"from", "08:00"}, {"to", "12:00"}, {"pauseMinutes", 0}}}};
    Json candidate = Json::object();
    // The first period stays although it has no children. The second holds only a reversed slot,
    // which the repair removes, so it is empty and dropped.
    candidate["schedulePeriods"] = Json::array({
        Json{{"id", "first"}, {"children", Json::array()}},
        Json{{"id", "second"}, {"evenWeek", Json{{"Mo", {{"from", "13:00"}, {"to", "08:00"}}}}}},
        Json{{"id", "third"}, {"oddWeek", week}},
    });
    const Json state = loadedState(candidate);
    ASSERT_EQ(state["schedulePeriods"].size(), 2u);
    EXPECT_EQ(state["schedulePeriods"][0]["id"], "first");
    EXPECT_EQ(state["schedulePeriods"][1]["id"], "third");

    // With no periods at all, one blank period for 2026/2027 is created.
    candidate["schedulePeriods"] = Json::array();
    const Json blank = loadedState(candidate);
    ASSERT_EQ(blank["schedulePeriods"].size(), 1u);
    EXPECT_EQ(blank["schedulePeriods"][0]["validFrom"], "2026-08-01");
}

TEST(NormalizeState, ContractPeriodsAreRepairedWithWeekdayFallback) {
    Json candidate = Json::object();
    candidate["profile"] = Json{{"workWeekdays", Json::array({1, 3})}};
    // The first period's empty weekday list falls back to the profile's {1, 3}, its dotted validTo
    // is refused and "27.5" is read. The second period's repeated id is replaced and its -2 hours
    // become 0. The text "broken" becomes a period with an empty validFrom.
    candidate["contractPeriods"] = Json::array({
        Json{{"id", "k"},
             {"validFrom", "2026-08-01"},
             {"validTo", "31.07.2027"},
             {"hoursPerWeek", "27.5"},
             {"workWeekdays", Json::array()},
             {"label", "Vertrag 1"}},
        Json{{"id", "k"}, {"hoursPerWeek", -2}, {"workWeekdays", Json::array({2})}},
        "broken",
    });
    Json state = loadedState(candidate);
    const Json& periods = state["contractPeriods"];
    ASSERT_EQ(periods.size(), 3u);
    EXPECT_EQ(periods[0]["id"], "k");
    EXPECT_EQ(periods[0]["label"], "Vertrag 1");
    EXPECT_EQ(periods[0]["validTo"], "");
    EXPECT_EQ(periods[0]["hoursPerWeek"], 27.5);
    EXPECT_EQ(periods[0]["workWeekdays"], Json::array({1, 3}));
    EXPECT_NE(periods[1]["id"], "k");
    EXPECT_EQ(periods[1]["hoursPerWeek"], 0);
    EXPECT_EQ(periods[1]["workWeekdays"], Json::array({2}));
    EXPECT_EQ(periods[2]["validFrom"], "");

    // Without profile weekdays the fallback comes from workDays: 5 gives 1 to 5 and 3 gives none.
    candidate["profile"] = Json{{"workDays", 5}};
    state = loadedState(candidate);
    EXPECT_EQ(state["contractPeriods"][0]["workWeekdays"], Json::array({1, 2, 3, 4, 5}));
    candidate["profile"] = Json{{"workDays", 3}};
    state = loadedState(candidate);
    EXPECT_EQ(state["contractPeriods"][0]["workWeekdays"], Json::array());
}

TEST(NormalizeState, EntriesAreFiledUnderTheMonthOfTheirDate) {
    Json candidate = Json::object();
    // a (2026-10-05) moves to oktober and sorts after d (2026-10-02). b, which falls in the next
    // school year, the undated c and the text item are dropped, so september disappears. e, in
    // August 2027, lands under august2.
    candidate["entries"] = Json{
        {"september",
         Json::array({entry("a", "2026-10-05"), entry("b", "2027-09-01"), entry("c", "kein Datum")})},
        {"oktober", Json::array({entry("d", "2026-10-02"), "not an entry"})},
        {"juni", Json::array({entry("e", "2027-08-15")})},
    };
    const Json state = loadedState(candidate);
    const Json& entries = state["entries"];
    EXPECT_FALSE(entries.contains("september"));
    ASSERT_EQ(entries["oktober"].size(), 2u);
    EXPECT_EQ(entries["oktober"][0]["id"], "d");
    EXPECT_EQ(entries["oktober"][1]["id"], "a");
    ASSERT_EQ(entries["august2"].size(), 1u);
    EXPECT_EQ(entries["august2"][0]["id"], "e");
}

// For both trip labels, the school-assistance entry on the trip's date is removed while the entry
// on another date stays.
TEST(NormalizeState, SchoolAssistanceGivesWayToAClassTripOnTheSameDate) {
    for (const char* trip : {"Klassenfahrt", "Übernachtung"}) {
        Json candidate = Json::object();
        candidate["entries"] =
            Json{{"november", Json::array({entry("s", "2026-11-03"), entry("t", "2026-11-03", trip),
                                           entry("other", "2026-11-04")})}};
        const Json state = loadedState(candidate);
        const Json& list = state["entries"]["november"];
        ASSERT_EQ(list.size(), 2u) << trip;
        EXPECT_EQ(list[0]["id"], "t");
        EXPECT_EQ(list[1]["id"], "other");
    }
}

TEST(NormalizeState, EntryTimePairsAndScheduleBinding) {
    struct Case {
        const char* name;
        Json from;
        Json to;
        Json pause;
        Json expectedFrom;
        Json expectedTo;
        Json expectedPause;
        bool keepsBinding;
    };
    // A text pause is read and an unreadable or negative one becomes 0; with both times empty, the
    // pause becomes empty too. An invalid pair, including the one-digit hour in 8:00, is cleared
    // and loses scheduleDerived and scheduleHours. A valid or empty pair keeps both.
    const Case cases[] = {
        {"valid pair", "08:00", "12:00", "30", "08:00", "12:00", 30, true},
        {"unreadable pause", "08:00", "12:00", "x", "08:00", "12:00", 0, true},
        {"negative pause", "08:00", "12:00", -10, "08:00", "12:00", 0, true},
        {"both empty", "", "", 30, "", "", "", true},
        {"both missing", nullptr, nullptr, 30, "", "", "", true},
        {"only a start", "09:00", "", 30, "", "", "", false},
        {"reversed", "12:00", "08:00", 0, "", "", "", false},
        {"equal", "08:00", "08:00", 0, "", "", "", false},
        {"malformed time", "8:00", "12:00", 0, "", "", "", false},
    };
    for (const Case& testCase : cases) {
        Json stored = Json{{"id", "e"},
                           {"date", "2026-09-07"},
                           {"assignment", "Schulassistenz"},
                           {"pauseMinutes", testCase.pause},
                           {"scheduleDerived", true},
                           {"scheduleHours", 4},
                           {"note", "Automatisch aus Stundenplan"}};
        // A null pair stands for missing times: from and to are left out of the stored entry.
        if (!testCase.from.is_null()) {
            stored["from"] = testCase.from;
            stored["to"] = testCase.to;
        }
        const Json state = loadedState(Json{{"entries", {{"september", Json::array({stored})}}}});
        const Json& repaired = state["entries"]["september"][0];
        EXPECT_EQ(repaired["from"], testCase.expectedFrom) << testCase.name;
        EXPECT_EQ(repaired["to"], testCase.expectedTo) << testCase.name;
        EXPECT_EQ(repaired["pauseMinutes"], testCase.expectedPause) << testCase.name;
        EXPECT_EQ(repaired.contains("scheduleDerived"), testCase.keepsBinding) << testCase.name;
        EXPECT_EQ(repaired.contains("scheduleHours"), testCase.keepsBinding) << testCase.name;
        // The note stays in every case, even when the binding is removed.
        EXPECT_EQ(repaired["note"], "Automatisch aus Stundenplan") << testCase.name;
    }
}

TEST(NormalizeState, DuplicateEntryIdsAcrossMonthsKeepTheFirstInStoredOrder) {
    Json candidate = Json::object();
    // september's first entry keeps same. The trimmed " same ", oktober's later same and the empty
    // id all need new ids, which the set of four confirms.
    candidate["entries"] = Json{
        {"september", Json::array({entry("same", "2026-09-07"), entry(" same ", "2026-09-08")})},
        {"oktober", Json::array({entry("same", "2026-10-05"), entry("", "2026-10-06")})},
    };
    const Json state = loadedState(candidate);
    const Json& entries = state["entries"];
    EXPECT_EQ(entries["september"][0]["id"], "same");
    const std::set<std::string> ids{entries["september"][0]["id"], entries["september"][1]["id"],
                                    entries["oktober"][0]["id"], entries["oktober"][1]["id"]};
    EXPECT_EQ(ids.size(), 4u);
}

TEST(NormalizeState, MonthSettingsAndAcknowledgements) {
    Json candidate = Json::object();
    // "5" is read as 5 and memo is kept, -2 becomes 0, and a non-object month becomes a bare
    // paidPlusHours of 0.
    candidate["monthSettings"] = Json{{"september", {{"paidPlusHours", "5"}, {"memo", "x"}}},
                                      {"oktober", {{"paidPlusHours", -2}}},
                                      {"november", "kaputt"}};
    // An array is not a valid acknowledgement map and is replaced by an empty object.
    candidate["warningAcknowledgements"] = Json::array();
    Json state = loadedState(candidate);
    EXPECT_EQ(state["monthSettings"]["september"], Json({{"paidPlusHours", 5}, {"memo", "x"}}));
    EXPECT_EQ(state["monthSettings"]["oktober"]["paidPlusHours"], 0);
    EXPECT_EQ(state["monthSettings"]["november"], Json({{"paidPlusHours", 0}}));
    EXPECT_EQ(state["warningAcknowledgements"], Json::object());

    const Json acknowledgements = Json{{"2026|oktober|Text", "2026-11-01T10:00:00.000Z"}};
    candidate["warningAcknowledgements"] = acknowledgements;
    candidate["monthSettings"] = "kaputt";
    state = loadedState(candidate);
    // A well-formed acknowledgement map passes unchanged, while a non-object monthSettings becomes
    // empty.
    EXPECT_EQ(state["warningAcknowledgements"], acknowledgements);
    EXPECT_EQ(state["monthSettings"], Json::object());
}

TEST(NormalizeState, UnknownMembersPassThroughUnchanged) {
    const Json extra = Json{{"nested", Json::array({1, "zwei", nullptr})}};
    Json candidate = Json::object();
    candidate["futureMember"] = extra;
    candidate["profile"] = Json{{"firstName", "Eva"}, {"futureMember", extra}};
    candidate["contractPeriods"] = Json::array({Json{{"id", "k"}, {"futureMember", extra}}});
    candidate["schedulePeriods"] = Json::array({Json{{"id", "p"}, {"futureMember", extra}}});
    Json stored = entry("e", "2026-09-07");
    stored["futureMember"] = extra;
    candidate["entries"] = Json{{"september", Json::array({stored})}};
    // notAMonth is no month key, yet its settings are kept as they are.
    candidate["monthSettings"] = Json{{"september", {{"futureMember", extra}}}, {"notAMonth", {{"x", 1}}}};

    const Json state = loadedState(candidate);
    EXPECT_EQ(state["futureMember"], extra);
    EXPECT_EQ(state["profile"]["firstName"], "Eva");
    EXPECT_EQ(state["profile"]["futureMember"], extra);
    EXPECT_EQ(state["contractPeriods"][0]["futureMember"], extra);
    EXPECT_EQ(state["schedulePeriods"][0]["futureMember"], extra);
    EXPECT_EQ(state["entries"]["september"][0]["futureMember"], extra);
    EXPECT_EQ(state["monthSettings"]["september"]["futureMember"], extra);
    EXPECT_EQ(state["monthSettings"]["notAMonth"]["x"], 1);
    // version is set to 1 although the candidate had none.
    EXPECT_EQ(state["version"], 1);
}

TEST(NormalizeState, ArchivedSchoolYearsAreRepairedForTheirYear) {
    Json payload = Json::object();
    payload["profile"] =
        Json{{"firstName", "Alt"}, {"students", Json::array({Json{{"id", "s"}, {"name", "Ida"}}})}};
    payload["entries"] = Json{{"august", Json::array({entry("a", "2027-09-14"), entry("b", "2026-09-14")})}};
    payload["vacations"] = Json::array();
    payload["futureMember"] = 1;

    Json candidate = Json::object();
    candidate["enabledSchoolYears"] = Json::array({2026, 2027});
    // "abc" and the non-object 2028 are dropped; "2029.0" is kept under the key 2029 although 2029
    // is not enabled.
    candidate["schoolYearData"] =
        Json{{"2027", payload}, {"abc", payload}, {"2028", "kein Objekt"}, {"2029.0", payload}};
    const Json state = loadedState(candidate);
    const Json& archive = state["schoolYearData"];
    ASSERT_EQ(archive.size(), 2u);
    ASSERT_TRUE(archive.contains("2027"));
    EXPECT_TRUE(archive.contains("2029"));

    const Json& year = archive["2027"];
    // Exactly these nine members remain, so the payload's futureMember is dropped here, unlike
    // unknown members of the current record.
    EXPECT_EQ(year.size(), 9u);
    for (const char* member : {"profile", "contractPeriods", "certificateEndTime", "entries", "monthSettings",
                               "schedulePeriods", "vacations", "holidays", "certificateDays"}) {
        EXPECT_TRUE(year.contains(member)) << member;
    }
    EXPECT_EQ(year["profile"]["firstName"], "Alt");
    // Filed for 2027/2028: 2026-09-14 lies outside that school year.
    ASSERT_EQ(year["entries"].size(), 1u);
    // a, stored under august, moves to september.
    ASSERT_EQ(year["entries"]["september"].size(), 1u);
    EXPECT_EQ(year["entries"]["september"][0]["id"], "a");
    // The calendar and the blank period's dates are rebuilt for 2027, and the timetable child is
    // bound to the archived student s.
    EXPECT_EQ(year["vacations"].size(), 109u);
    EXPECT_EQ(year["certificateDays"][1]["date"], "2028-07-19");
    EXPECT_EQ(year["schedulePeriods"][0]["validFrom"], "2027-08-01");
    EXPECT_EQ(year["schedulePeriods"][0]["children"][0]["studentId"], "s");
    // The current record is not touched by its archive.
    EXPECT_EQ(state["schoolYearStart"], 2026);
    EXPECT_EQ(state["profile"]["firstName"], "");
}

TEST(NormalizeState, ScheduleHistoryIsRepairedWithoutBindingOrPruning) {
    const Json week = Json{{"Mo", {{"from", "08:00"}, {"to", "12:00"}, {"pauseMinutes", 0}}}};
    Json candidate = Json::object();
    candidate["profile"] = Json{{"students", Json::array({Json{{"id", "now"}, {"name", "Jetzt"}}})}};
    candidate["schoolYearData"] = Json{
        {"2027", {{"profile", {{"students", Json::array({Json{{"id", "then"}, {"name", "Damals"}}})}}}}}};
    candidate["enabledSchoolYears"] = Json::array({2026, 2027});
    // 2030 holds no array and Jahr is no year, so both keys are dropped; 2027's two periods share
    // id h.
    candidate["scheduleHistory"] = Json{
        {"2027", Json::array({Json{{"id", "h"}},
                              Json{{"id", "h"}, {"children", Json::array({Json{{"name", "X"}}})}}})},
        {"2026", Json::array({Json{{"id", "g"}, {"evenWeek", week}}})},
        {"2030", "kein Array"},
        {"Jahr", Json::array()},
    };
    const Json state = loadedState(candidate);
    const Json& history = state["scheduleHistory"];
    ASSERT_EQ(history.size(), 2u);
    const Json& periods2027 = history["2027"];
    ASSERT_EQ(periods2027.size(), 2u); // the empty second period stays
    EXPECT_EQ(periods2027[0]["id"], "h");
    // The repeated id h is replaced, as in the current timetable.
    EXPECT_NE(periods2027[1]["id"], "h");
    EXPECT_EQ(periods2027[0]["children"][0]["name"], "Damals"); // that year's profile names the child
    EXPECT_EQ(periods2027[0]["children"][0]["studentId"], "");  // and nothing binds it
    EXPECT_EQ(periods2027[1]["children"][0]["name"], "X");
    // 2026 has no archived profile, so its child is named from the current one.
    EXPECT_EQ(history["2026"][0]["children"][0]["name"], "Jetzt");
    EXPECT_EQ(history["2026"][0]["children"][0]["evenWeek"], week);
}

TEST(NormalizeState, ClosedMonthSnapshotsAreCompletedButNeverRecomputed) {
    Json candidate = Json::object();
    // One contract period, so that closing August and September yields snapshots with real
    // figures.
    candidate["contractPeriods"] = Json::array({Json{
        {"validFrom", "2026-08-01"}, {"hoursPerWeek", 27}, {"workWeekdays", Json::array({1, 2, 3, 4, 5})}}});
    Json state = loadedState(candidate);
    closeMonth(state, "august", "2026-09-15", "2026-09-15T08:00:00.000Z");
    closeMonth(state, "september", "2026-10-15", "2026-10-15T08:00:00.000Z");
    Json& august = state["monthSettings"]["august"]["closedSnapshot"];
    Json& september = state["monthSettings"]["september"]["closedSnapshot"];
    ASSERT_TRUE(closedSnapshotIsComplete(august));
    // Kept to show that the repair restores exactly this balance.
    const Json augustSaldo = august["cumulativeSaldo"];

    // August: complete, but with a figure no live computation gives, and without
    // running balance and header. September: incomplete.
    august.erase("cumulativeSaldo");
    august.erase("headerSnapshot");
    august["actualHours"] = 999;
    september.erase("planByDate");
    september["actualHours"] = 5;
    // Changed after closing, so the restored header visibly comes from the current profile.
    state["profile"]["firstName"] = "Eva";

    normalizeState(state, TODAY);
    const Json& augustAfter = state["monthSettings"]["august"]["closedSnapshot"];
    // A complete snapshot keeps its figures, even 999, while the missing running balance and
    // header are filled in.
    EXPECT_EQ(augustAfter["actualHours"], 999);
    EXPECT_EQ(augustAfter["cumulativeSaldo"], augustSaldo);
    EXPECT_EQ(augustAfter["headerSnapshot"]["firstName"], "Eva");

    const Json& septemberAfter = state["monthSettings"]["september"]["closedSnapshot"];
    EXPECT_TRUE(closedSnapshotIsComplete(septemberAfter));
    // The incomplete September is recomputed, giving 0 actual hours since there are no entries,
    // and is marked closed.
    EXPECT_EQ(septemberAfter["actualHours"], 0);
    EXPECT_EQ(septemberAfter["closed"], true);
    EXPECT_TRUE(septemberAfter["cumulativeSaldo"].is_number());
    EXPECT_TRUE(septemberAfter.contains("calendarSnapshot"));
}

// The running balance is filled in even when the month's settings say closed is false.
TEST(NormalizeState, SnapshotOfAReopenedLookingMonthStillGetsItsRunningBalance) {
    Json state = loadedState(Json::object());
    closeMonth(state, "august", "2026-09-15", "2026-09-15T08:00:00.000Z");
    Json& settings = state["monthSettings"]["august"];
    settings["closed"] = false;
    settings["closedSnapshot"].erase("cumulativeSaldo");
    normalizeState(state, TODAY);
    EXPECT_TRUE(state["monthSettings"]["august"]["closedSnapshot"]["cumulativeSaldo"].is_number());
}

// Builds a record that needs many repairs at once; a second pass must change neither the values
// nor their dumped text.
TEST(NormalizeState, RepairingTwiceChangesNothing) {
    const Json week = Json{{"Mo", {{"from", "08:00"}, {"to", "12:00"}, {"pauseMinutes", "10"}}}};
    Json candidate = Json::object();
    candidate["schoolYearStart"] = "2027";
    candidate["enabledSchoolYears"] = Json::array({2026, 2027, "x"});
    candidate["profile"] = Json{{"studentName", "Mia"}, {"contractHours", "27.0"}, {"workDays", 5}};
    // One period has weeks but no children and a fractional pre-lead; the other has a child named
    // Leo who is missing from studentName.
    candidate["schedulePeriods"] = Json::array({Json{{"evenWeek", week}, {"preLeadMinutes", 7.5}},
                                                Json{{"children", Json::array({Json{{"name", "Leo"}}})}}});
    candidate["contractPeriods"] = Json::array({Json{{"validFrom", "2027-08-01"}, {"hoursPerWeek", 27}}});
    // Entries with empty ids are filed under the wrong month, one of them with empty times.
    candidate["entries"] =
        Json{{"juli", Json::array({entry("", "2027-09-07"), entry("", "2027-09-07", "Urlaub", "", "")})}};
    candidate["monthSettings"] = Json{{"september", {{"paidPlusHours", "2.5"}}}};
    // An archived year whose entries sit under the non-month key x.
    candidate["schoolYearData"] =
        Json{{"2026", {{"entries", {{"x", Json::array({entry("", "2026-10-01")})}}}}}};
    candidate["scheduleHistory"] = Json{{"2026", Json::array({Json::object()})}};

    const Json once = loadedState(candidate);
    Json twice = once;
    normalizeState(twice, TODAY);
    EXPECT_EQ(twice, once);
    // Comparing the dumped text as well demands the same serialisation, not only equal values.
    EXPECT_EQ(twice.dump(), once.dump());
}

} // namespace
} // namespace taktwerk
