// Records for the timetable tests: school year 2026/2027 with the built-in calendar
// (accounting end 2027-08-18, certificate days 2027-01-29 and 2027-07-07), the
// pupils Anna (s1) and Ben (s2), and one schedule period "Stundenplan 1" (p1) from
// 2026-08-01 to the accounting end whose children k1 (Anna) and k2 (Ben) carry the
// week templates a test gives. Records are repaired as at unlock.
#pragma once

#include "calculations/json.h"
#include "state/normalizeState.h"

#include <string>
#include <string_view>

namespace taktwerk::testing {

inline constexpr std::string_view SCHEDULE_TODAY = "2026-09-01";

// A week template with one slot per given weekday: week({{"Mo", "08:00", "13:00"}}).
struct DaySlot {
    const char* day;
    const char* from;
    const char* to;
};
inline Json week(std::initializer_list<DaySlot> slots = {}) {
    Json result = Json::object();
    for (const DaySlot& slot : slots) {
        result[slot.day] = Json{{"from", slot.from}, {"to", slot.to}, {"pauseMinutes", 0}};
    }
    return result;
}

inline Json pupilChild(const std::string& id, const std::string& studentId, const std::string& name,
                       Json evenWeek, Json oddWeek = Json::object(), int lead = 0, int lag = 0) {
    return Json{{"id", id},
                {"studentId", studentId},
                {"name", name},
                {"preLeadMinutes", lead},
                {"postLeadMinutes", lag},
                {"evenWeek", std::move(evenWeek)},
                {"oddWeek", std::move(oddWeek)}};
}

inline Json schedulePeriod(const std::string& id, const std::string& label, const std::string& validFrom,
                           const std::string& validTo, Json children) {
    return Json{{"id", id},
                {"label", label},
                {"validFrom", validFrom},
                {"validTo", validTo},
                {"children", std::move(children)}};
}

// The record with these schedule periods; the pupils are Anna and Ben unless
// other names are given.
inline Json scheduleRecordWith(Json periods, const std::string& anna = "Anna",
                               const std::string& ben = "Ben") {
    Json record = Json::parse(R"({
      "schoolYearStart": 2026,
      "profile": {"firstName": "Erika", "lastName": "Muster", "workWeekdays": [1, 2, 3, 4, 5]},
      "contractPeriods": [{"id": "c1", "label": "Vertrag 1", "validFrom": "2026-08-01", "validTo": "",
                           "hoursPerWeek": 27, "workWeekdays": [1, 2, 3, 4, 5]}],
      "entries": {}
    })");
    record["profile"]["students"] =
        Json::array({Json{{"id", "s1"}, {"name", anna}}, Json{{"id", "s2"}, {"name", ben}}});
    record["schedulePeriods"] = std::move(periods);
    return normalizeLoadedState(std::move(record), SCHEDULE_TODAY);
}

// One period p1 over the whole accounting window with Anna's and Ben's weeks.
inline Json scheduleRecord(Json annaEven, Json annaOdd = Json::object(), Json benEven = Json::object(),
                           Json benOdd = Json::object()) {
    return scheduleRecordWith(Json::array({schedulePeriod(
        "p1", "Stundenplan 1", "2026-08-01", "2027-08-18",
        Json::array({pupilChild("k1", "s1", "Anna", std::move(annaEven), std::move(annaOdd)),
                     pupilChild("k2", "s2", "Ben", std::move(benEven), std::move(benOdd))}))}));
}

// The text of an HTML fragment without its tags, one blank between the parts.
inline std::string visibleText(std::string_view html) {
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<' || c == '>') {
            inTag = c == '<';
            if (!text.empty() && text.back() != ' ') {
                text += ' ';
            }
        } else if (!inTag && (c != ' ' || (!text.empty() && text.back() != ' '))) {
            text += c;
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

} // namespace taktwerk::testing
