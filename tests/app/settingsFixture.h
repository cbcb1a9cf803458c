// Records for the master data tests: school year 2026/2027 with the built-in
// calendar, two pupils ("Kind A" s1 and "Kind B" s2) who each have a timetable in
// both schedule periods, one open-ended contract period "Vertrag 1" of 27 hours on
// Monday to Friday, and an archived school year 2027/2028 whose timetable still
// holds both pupils. Records are repaired as at unlock.
#pragma once

#include "calculations/json.h"
#include "state/normalizeState.h"

#include <string>

namespace taktwerk::testing {

inline constexpr const char* SETTINGS_TODAY = "2026-09-01";

// A timetable of one pupil: the same slot on Monday and Wednesday of both weeks.
inline Json weeklySlot(const std::string& from, const std::string& to) {
    Json week = Json::object();
    week["Mo"] = Json{{"from", from}, {"to", to}};
    week["Mi"] = Json{{"from", from}, {"to", to}};
    return week;
}

inline Json scheduleChild(const std::string& id, const std::string& studentId, const std::string& name,
                          const std::string& from, const std::string& to) {
    return Json{{"id", id},
                {"studentId", studentId},
                {"name", name},
                {"preLeadMinutes", 0},
                {"postLeadMinutes", 0},
                {"evenWeek", weeklySlot(from, to)},
                {"oddWeek", weeklySlot(from, to)}};
}

// Two schedule periods (autumn and the rest of the year), each with both pupils.
inline Json twoPupilSchedule() {
    return Json::array({
        Json{{"id", "p1"},
             {"label", "Stundenplan 1"},
             {"validFrom", "2026-08-01"},
             {"validTo", "2026-12-31"},
             {"children", Json::array({scheduleChild("k1", "s1", "Kind A", "08:00", "12:00"),
                                       scheduleChild("k2", "s2", "Kind B", "12:00", "14:00")})}},
        Json{{"id", "p2"},
             {"label", "Stundenplan 2"},
             {"validFrom", "2027-01-01"},
             {"validTo", "2027-08-31"},
             {"children", Json::array({scheduleChild("k3", "s1", "Kind A", "08:30", "12:30"),
                                       scheduleChild("k4", "s2", "Kind B", "12:30", "14:30")})}},
    });
}

inline Json settingsRecord() {
    Json students =
        Json::array({Json{{"id", "s1"}, {"name", "Kind A"}}, Json{{"id", "s2"}, {"name", "Kind B"}}});
    Json profile{{"firstName", "Erika"}, {"lastName", "Muster"},
                 {"contractHours", 27},  {"workWeekdays", {1, 2, 3, 4, 5}},
                 {"vacationDays", 30},   {"openingBalance", 0},
                 {"students", students}};
    Json contract{{"id", "c1"},    {"label", "Vertrag 1"}, {"validFrom", "2026-08-13"},
                  {"validTo", ""}, {"hoursPerWeek", 27},   {"workWeekdays", {1, 2, 3, 4, 5}}};
    Json record{{"schoolYearStart", 2026},
                {"enabledSchoolYears", {2026, 2027}},
                {"profile", profile},
                {"contractPeriods", Json::array({contract})},
                {"schedulePeriods", twoPupilSchedule()},
                {"entries", Json::object()}};
    Json archived{{"profile", profile},
                  {"contractPeriods", Json::array({contract})},
                  {"schedulePeriods", twoPupilSchedule()},
                  {"entries", Json::object()},
                  {"monthSettings", Json::object()}};
    record["schoolYearData"]["2027"] = archived;
    record["scheduleHistory"]["2027"] = twoPupilSchedule();
    return normalizeLoadedState(std::move(record), SETTINGS_TODAY);
}

} // namespace taktwerk::testing
