/*
 * Builds the default state record and its blank timetable pieces. `createDefaultState` uses
 * `blankSchedulePeriods`, which uses `blankScheduleChild`, and each call draws fresh UUIDs, so no
 * two results share an id.
 */
#include "state/stateDefaults.h"

#include "state/uuid.h"

namespace taktwerk {

Json blankScheduleChild(const std::string& name) {
    Json child = Json::object();
    // The id is new on every call, even when the same name is given twice.
    child["id"] = randomUuid();
    child["name"] = name;
    child["preLeadMinutes"] = 0;
    child["postLeadMinutes"] = 0;
    child["evenWeek"] = Json::object();
    child["oddWeek"] = Json::object();
    return child;
}

Json blankSchedulePeriods(int startYear) {
    Json period = Json::object();
    period["id"] = randomUuid();
    period["label"] = "Stundenplan 1";
    // With startYear 2026 the period runs from "2026-08-01" to "2027-08-31".
    period["validFrom"] = std::to_string(startYear) + "-08-01";
    period["validTo"] = std::to_string(startYear + 1) + "-08-31";
    // The blank child has no studentId; schedule normalisation binds it to a student.
    period["children"] = Json::array({blankScheduleChild("Kind 1")});
    period["evenWeek"] = Json::object();
    period["oddWeek"] = Json::object();
    return Json::array({period});
}

Json createDefaultState() {
    Json student = Json::object();
    student["id"] = randomUuid();
    student["name"] = "";

    Json profile = Json::object();
    profile["firstName"] = "";
    profile["lastName"] = "";
    profile["personnelNumber"] = "";
    profile["studentName"] = "";
    // The profile starts with one student with an empty name and a fresh id.
    profile["students"] = Json::array({student});
    profile["contractHours"] = "";
    profile["workDays"] = "";
    profile["workWeekdays"] = Json::array();
    profile["vacationDays"] = "";
    profile["openingBalance"] = "";

    Json state = Json::object();
    state["version"] = 1;
    state["profile"] = profile;
    state["schoolYearStart"] = DEFAULT_SCHOOL_YEAR_START;
    state["enabledSchoolYears"] = Json::array({DEFAULT_SCHOOL_YEAR_START});
    state["vacationCalendarImports"] = Json::object();
    state["vacations"] = Json::array();
    state["holidays"] = Json::array();
    state["certificateEndTime"] = DEFAULT_CERTIFICATE_END_TIME;
    state["certificateDays"] = Json::array();
    state["contractPeriods"] = Json::array();
    state["monthSettings"] = Json::object();
    // The default timetable belongs to 2026, so the archive repair replaces it with the payload's
    // own periods.
    state["schedulePeriods"] = blankSchedulePeriods(DEFAULT_SCHOOL_YEAR_START);
    state["entries"] = Json::object();
    state["schoolYearData"] = Json::object();
    state["warningAcknowledgements"] = Json::object();
    return state;
}

} // namespace taktwerk
