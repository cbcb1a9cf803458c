// The large record the benchmarks share: school years full of entries (every
// weekday a morning entry from the timetable and an afternoon entry with activity
// and note), the current school year 2031 and archived years before it, and a
// temporary folder for stores.
#pragma once

#include "calculations/catalogues.h"
#include "calculations/closedMonths.h"
#include "calculations/json.h"
#include "state/stateDefaults.h"
#include "state/uuid.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace taktwerk::bench {

// A folder below the temporary folder, removed when the benchmark ends. Named by
// a random UUID rather than made by mkdtemp, which Windows lacks.
struct BenchFolder {
    BenchFolder() {
        path = std::filesystem::temp_directory_path() / ("taktwerk-bench-" + randomUuid());
        std::filesystem::create_directory(path);
    }
    ~BenchFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

inline std::string isoDate(std::chrono::year_month_day day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

// Every weekday of every month of the school year startYear/startYear+1 with a
// morning entry from the timetable and an afternoon entry with activity and note.
inline Json fullYearEntries(int startYear) {
    using namespace std::chrono;
    Json entries = Json::object();
    for (const MonthRow& row : MONTH_SEQUENCE) {
        Json list = Json::array();
        year_month month{year(startYear + row.yearOffset),
                         std::chrono::month(static_cast<unsigned>(row.month))};
        for (sys_days day = sys_days(month / 1); day <= sys_days(month / last); day += days(1)) {
            weekday dayOfWeek(day);
            if (dayOfWeek == Saturday || dayOfWeek == Sunday) {
                continue;
            }
            std::string date = isoDate(year_month_day(day));
            list.push_back(Json{{"id", randomUuid()},
                                {"date", date},
                                {"assignment", "Schulassistenz"},
                                {"from", "07:45"},
                                {"to", "11:15"},
                                {"pauseMinutes", 0},
                                {"activity", ""},
                                {"note", "Automatisch aus Stundenplan"},
                                {"scheduleDerived", true},
                                {"scheduleHours", 3.5}});
            list.push_back(Json{{"id", randomUuid()},
                                {"date", date},
                                {"assignment", "Schulassistenz"},
                                {"from", "11:30"},
                                {"to", "14:10"},
                                {"pauseMinutes", 15},
                                {"activity", "Begleitung im Unterricht und in der Pause"},
                                {"note", "Absprache mit der Klassenleitung, Wochenplan besprochen"},
                                {"scheduleDerived", false}});
        }
        entries[std::string(row.key)] = std::move(list);
    }
    return entries;
}

// The current school year 2031, every month full; with `archivedYears` archived
// school years before it, every month of each full as well. With `closed`, every
// month of the current year is closed, so each carries its closed-month snapshot.
inline Json recordWithYears(int archivedYears, bool closed) {
    Json state = createDefaultState();
    state["schoolYearStart"] = 2031;
    state["enabledSchoolYears"] = Json::array({2026, 2027, 2028, 2029, 2030, 2031});
    state["profile"]["firstName"] = "Erika";
    state["profile"]["contractHours"] = 25;
    state["entries"] = fullYearEntries(2031);
    if (closed) {
        // Every month closed, in calendar order, as at the end of the school year.
        for (const MonthRow& row : MONTH_SEQUENCE) {
            closeMonth(state, row.key, "2032-09-15", "2032-09-15T08:00:00.000Z");
        }
    }
    Json archive = Json::object();
    for (int year = 2031 - archivedYears; year < 2031; ++year) {
        archive[std::to_string(year)] = Json{{"profile", state["profile"]},
                                             {"contractPeriods", Json::array()},
                                             {"certificateEndTime", "10:40"},
                                             {"entries", fullYearEntries(year)},
                                             {"monthSettings", state["monthSettings"]},
                                             {"schedulePeriods", blankSchedulePeriods(year)},
                                             {"vacations", Json::array()},
                                             {"holidays", Json::array()},
                                             {"certificateDays", Json::array()}};
    }
    state["schoolYearData"] = std::move(archive);
    return state;
}

} // namespace taktwerk::bench
