// Calendar copies of the school year 2026/2027 as the state record holds them (the
// built-in vacations of Lower Saxony and the twelve holidays), and small builders
// for test state records. The school calendar's own tests check that the calendar
// module yields exactly these lists.
#pragma once

#include "calculations/dates.h"
#include "calculations/json.h"

#include <string>
#include <utility>
#include <vector>

namespace taktwerk::testing {

// Every day of the inclusive ranges, ascending.
inline std::vector<std::string> daysOfRanges(const std::vector<std::pair<std::string, std::string>>& ranges) {
    std::vector<std::string> days;
    for (const auto& [first, last] : ranges) {
        for (auto day = *parseIsoDate(first); day <= *parseIsoDate(last); day += std::chrono::days{1}) {
            days.push_back(toIsoDate(day));
        }
    }
    return days;
}

inline std::vector<std::string> vacations2026() {
    return daysOfRanges({{"2026-08-01", "2026-08-12"},
                         {"2026-10-12", "2026-10-24"},
                         {"2026-12-23", "2027-01-09"},
                         {"2027-02-01", "2027-02-02"},
                         {"2027-03-22", "2027-04-03"},
                         {"2027-05-07", "2027-05-07"},
                         {"2027-05-18", "2027-05-18"},
                         {"2027-07-08", "2027-08-18"}});
}

inline std::vector<std::string> holidays2026() {
    return {"2026-10-03", "2026-10-31", "2026-12-24", "2026-12-25", "2026-12-26", "2026-12-31",
            "2027-01-01", "2027-03-26", "2027-03-29", "2027-05-01", "2027-05-06", "2027-05-17"};
}

// A state of school year 2026 with the built-in calendar copies and nothing else.
inline Json state2026() {
    Json state = Json::object();
    state["schoolYearStart"] = 2026;
    state["vacations"] = vacations2026();
    state["holidays"] = holidays2026();
    state["certificateEndTime"] = "10:40";
    state["vacationCalendarImports"] = Json::object();
    state["profile"] = {{"contractHours", 27}, {"workDays", ""}, {"workWeekdays", Json::array()}};
    state["contractPeriods"] = Json::array();
    state["schedulePeriods"] = Json::array();
    return state;
}

// A time slot of a week template.
inline Json slot(const std::string& from, const std::string& to) {
    return {{"from", from}, {"to", to}};
}

// A schedule child with the same slot on all five weekdays of both weeks.
inline Json dailyChild(const std::string& name, const std::string& from, const std::string& to, Json lead = 0,
                       Json lag = 0) {
    Json week = Json::object();
    for (const char* day : {"Mo", "Di", "Mi", "Do", "Fr"}) {
        week[day] = slot(from, to);
    }
    return {{"id", "child-" + name},  {"name", name},     {"preLeadMinutes", lead},
            {"postLeadMinutes", lag}, {"evenWeek", week}, {"oddWeek", week}};
}

// A schedule period over the whole school year 2026 with the given children.
inline Json periodWith(Json children, const std::string& from = "2026-08-01",
                       const std::string& to = "2027-08-31") {
    return {{"id", "period-1"},
            {"label", "Stundenplan 1"},
            {"validFrom", from},
            {"validTo", to},
            {"children", std::move(children)}};
}

} // namespace taktwerk::testing
