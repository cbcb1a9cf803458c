// A small school year 2026/2027 with the built-in calendar for the month view's
// tests: one pupil, 27 contract hours on Monday to Friday, a timetable of 08:00-13:40
// in even weeks and 07:30-14:30 (30 minutes break) in odd weeks. Records are
// repaired by the state normalisation as at unlock.
#pragma once

#include "calculations/json.h"
#include "state/normalizeState.h"

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk::testing {

// Erika Muster with pupil "Kind A", 27 hours on Monday to Friday from 2026-08-01;
// Kind A is planned 08:00-13:40 in even weeks (no break) and 07:30-14:30 in odd
// weeks (30 minutes break). Entries are filed by normalisation.
inline Json baseRecord() {
    return Json::parse(R"({
      "schoolYearStart": 2026,
      "profile": {"firstName": "Erika", "lastName": "Muster", "openingBalance": 0,
                  "students": [{"id": "s1", "name": "Kind A"}], "workWeekdays": [1, 2, 3, 4, 5]},
      "contractPeriods": [{"id": "c1", "label": "Vertrag 1", "validFrom": "2026-08-01", "validTo": "",
                           "hoursPerWeek": 27, "workWeekdays": [1, 2, 3, 4, 5]}],
      "schedulePeriods": [{"id": "p1", "label": "Stundenplan 1", "validFrom": "2026-08-01",
        "validTo": "2027-08-31",
        "children": [{"id": "k1", "studentId": "s1", "name": "Kind A", "preLeadMinutes": 0, "postLeadMinutes": 0,
          "evenWeek": {"Mo": {"from": "08:00", "to": "13:40"}, "Di": {"from": "08:00", "to": "13:40"},
                       "Mi": {"from": "08:00", "to": "13:40"}, "Do": {"from": "08:00", "to": "13:40"},
                       "Fr": {"from": "08:00", "to": "13:40"}},
          "oddWeek": {"Mo": {"from": "07:30", "to": "14:30"}, "Di": {"from": "07:30", "to": "14:30"},
                      "Mi": {"from": "07:30", "to": "14:30"}, "Do": {"from": "07:30", "to": "14:30"},
                      "Fr": {"from": "07:30", "to": "14:30"}}}]}],
      "entries": {}
    })");
}

inline Json entry(const std::string& date, const std::string& kind, const std::string& from = "",
                  const std::string& to = "", const std::string& activity = "",
                  const std::string& note = "") {
    static int counter = 0;
    return Json{{"id", "t" + std::to_string(++counter)},
                {"date", date},
                {"assignment", kind},
                {"from", from},
                {"to", to},
                {"pauseMinutes", ""},
                {"activity", activity},
                {"note", note}};
}

// The record with the entries, filed into their months and repaired as at unlock.
inline Json withEntries(Json record, const std::vector<Json>& entries, std::string_view today) {
    Json& list = record["entries"]["august"];
    list = Json::array();
    for (const Json& e : entries) {
        list.push_back(e);
    }
    return normalizeLoadedState(std::move(record), today);
}

} // namespace taktwerk::testing
