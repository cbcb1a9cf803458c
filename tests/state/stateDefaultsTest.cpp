/*
 * Checks the record a first start gets from createDefaultState: the exact set of top-level
 * members, empty texts and collections, and one pupil and one timetable period with their own
 * random ids. Further tests cover the blank timetable helpers for a given year, the format and
 * spread of randomUuid, and the fixed order of the month and assignment catalogues.
 */
#include "state/stateDefaults.h"

#include "calculations/catalogues.h"
#include "state/uuid.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

using namespace taktwerk;

namespace {

// A version-4 UUID in lowercase hex: the third group starts with 4 and the fourth with 8, 9, a or
// b.
const std::regex UUID_V4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

} // namespace

TEST(StateDefaults, DefaultRecordHasTheMembersOfAFirstStart) {
    Json state = createDefaultState();
    const std::vector<std::string> members = {"version",
                                              "profile",
                                              "schoolYearStart",
                                              "enabledSchoolYears",
                                              "vacationCalendarImports",
                                              "vacations",
                                              "holidays",
                                              "certificateEndTime",
                                              "certificateDays",
                                              "contractPeriods",
                                              "monthSettings",
                                              "schedulePeriods",
                                              "entries",
                                              "schoolYearData",
                                              "warningAcknowledgements"};
    // The keys are compared as sets, so their order does not matter, but a missing or an extra
    // member fails.
    std::vector<std::string> actual;
    for (const auto& [key, value] : state.items()) {
        actual.push_back(key);
    }
    EXPECT_EQ(std::set<std::string>(actual.begin(), actual.end()),
              std::set<std::string>(members.begin(), members.end()));
    // A fresh record has no scheduleHistory member at all, not an empty one.
    EXPECT_FALSE(state.contains("scheduleHistory"));
    EXPECT_EQ(state["version"], 1);
    EXPECT_EQ(state["schoolYearStart"], 2026);
    EXPECT_EQ(state["enabledSchoolYears"], Json::array({2026}));
    EXPECT_EQ(state["certificateEndTime"], "10:40");
    for (const char* list : {"vacations", "holidays", "certificateDays", "contractPeriods"}) {
        EXPECT_EQ(state[list], Json::array()) << list;
    }
    for (const char* map : {"vacationCalendarImports", "monthSettings", "entries", "schoolYearData",
                            "warningAcknowledgements"}) {
        EXPECT_EQ(state[map], Json::object()) << map;
    }

    const Json& profile = state["profile"];
    for (const char* empty : {"firstName", "lastName", "personnelNumber", "studentName", "contractHours",
                              "workDays", "vacationDays", "openingBalance"}) {
        // Number fields such as contractHours and openingBalance also start as the empty string,
        // not 0.
        EXPECT_EQ(profile[empty], "") << empty << ": the empty number or text";
    }
    EXPECT_EQ(profile["workWeekdays"], Json::array());
    ASSERT_EQ(profile["students"].size(), 1u);
    EXPECT_EQ(profile["students"][0]["name"], "");
    EXPECT_TRUE(std::regex_match(profile["students"][0]["id"].get<std::string>(), UUID_V4));

    ASSERT_EQ(state["schedulePeriods"].size(), 1u);
    const Json& period = state["schedulePeriods"][0];
    EXPECT_EQ(period["label"], "Stundenplan 1");
    EXPECT_EQ(period["validFrom"], "2026-08-01");
    EXPECT_EQ(period["validTo"], "2027-08-31");
    EXPECT_EQ(period["evenWeek"], Json::object());
    ASSERT_EQ(period["children"].size(), 1u);
    EXPECT_EQ(period["children"][0]["name"], "Kind 1");
    // The default child is linked to no pupil.
    EXPECT_FALSE(period["children"][0].contains("studentId"));
}

TEST(StateDefaults, EveryCallDrawsNewIdentifiers) {
    Json first = createDefaultState();
    Json second = createDefaultState();
    EXPECT_NE(first["profile"]["students"][0]["id"], second["profile"]["students"][0]["id"]);
    EXPECT_NE(first["schedulePeriods"][0]["id"], second["schedulePeriods"][0]["id"]);
    EXPECT_NE(first["schedulePeriods"][0]["children"][0]["id"],
              second["schedulePeriods"][0]["children"][0]["id"]);
    // Within one record the period and its child differ in id as well.
    EXPECT_NE(first["schedulePeriods"][0]["id"], first["schedulePeriods"][0]["children"][0]["id"]);
}

TEST(StateDefaults, BlankTimetablePieces) {
    // The blank period spans 2031-08-01 to 2032-08-31, the same shape as the default 2026 period.
    Json periods = blankSchedulePeriods(2031);
    ASSERT_EQ(periods.size(), 1u);
    EXPECT_EQ(periods[0]["validFrom"], "2031-08-01");
    EXPECT_EQ(periods[0]["validTo"], "2032-08-31");
    Json child = blankScheduleChild();
    EXPECT_EQ(child["name"], "Kind");
    EXPECT_EQ(child["preLeadMinutes"], 0);
    EXPECT_EQ(child["postLeadMinutes"], 0);
    EXPECT_EQ(child["oddWeek"], Json::object());
    // The name defaults to "Kind" unless one is passed.
    EXPECT_EQ(blankScheduleChild("Kind 3")["name"], "Kind 3");
}

TEST(StateDefaults, RandomUuidsAreVersionFourAndDistinct) {
    std::set<std::string> seen;
    // 2000 draws, each well formed; any repeat would shrink the set below 2000.
    for (int i = 0; i < 2000; ++i) {
        std::string id = randomUuid();
        ASSERT_TRUE(std::regex_match(id, UUID_V4)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2000u);
}

TEST(Catalogues, MonthsAndAssignmentsInTheirFixedOrder) {
    std::string keys;
    for (const MonthRow& row : MONTH_SEQUENCE) {
        keys += std::string(row.key) + " ";
    }
    // August appears twice: "august" first and "august2" last with yearOffset 1; monthIndex counts
    // from 0, so august2 is 12 and an unknown key gives -1.
    EXPECT_EQ(keys,
              "august september oktober november dezember januar februar maerz april mai juni juli august2 ");
    EXPECT_EQ(monthRowByKey("maerz")->label, "März");
    EXPECT_EQ(monthRowByKey("august2")->yearOffset, 1);
    EXPECT_EQ(monthRowByKey("august")->yearOffset, 0);
    // The lookup is case-sensitive.
    EXPECT_FALSE(monthRowByKey("August").has_value());
    EXPECT_EQ(monthIndex("august2"), 12);
    EXPECT_EQ(monthIndex(""), -1);
    EXPECT_EQ(ASSIGNMENTS.front(), "Schulassistenz");
    EXPECT_EQ(ASSIGNMENTS[8], "Schüler krank");
    EXPECT_EQ(ASSIGNMENTS.back(), "Übernachtung");
    // The assignments hold 23 distinct values, so the list contains no duplicate.
    EXPECT_EQ(std::set<std::string_view>(ASSIGNMENTS.begin(), ASSIGNMENTS.end()).size(), 23u);
}
