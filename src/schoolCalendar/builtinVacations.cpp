/*
 * Expands the fixed table of inclusive vacation ranges into single ISO dates for a built-in school
 * year. It also chooses between these built-in dates and a stored import for any other year. The
 * built-in check comes first, so a built-in year never consults the state, even when an import for
 * it is stored.
 */
#include "schoolCalendar/builtinVacations.h"

#include "calculations/dates.h"

namespace taktwerk {

const std::array<VacationRange, 49> NIEDERSACHSEN_VACATION_RANGES{{
    {"2024-06-24", "2024-08-03"}, {"2024-10-04", "2024-10-19"}, {"2024-11-01", "2024-11-01"},
    {"2024-12-23", "2025-01-04"}, {"2025-02-03", "2025-02-04"}, {"2025-04-07", "2025-04-19"},
    {"2025-04-30", "2025-04-30"}, {"2025-05-02", "2025-05-02"}, {"2025-05-30", "2025-05-30"},
    {"2025-06-10", "2025-06-10"}, {"2025-07-03", "2025-08-13"}, {"2025-10-13", "2025-10-25"},
    {"2025-12-22", "2026-01-05"}, {"2026-02-02", "2026-02-03"}, {"2026-03-23", "2026-04-07"},
    {"2026-05-15", "2026-05-15"}, {"2026-05-26", "2026-05-26"}, {"2026-07-02", "2026-08-12"},
    {"2026-10-12", "2026-10-24"}, {"2026-12-23", "2027-01-09"}, {"2027-02-01", "2027-02-02"},
    {"2027-03-22", "2027-04-03"}, {"2027-05-07", "2027-05-07"}, {"2027-05-18", "2027-05-18"},
    {"2027-07-08", "2027-08-18"}, {"2027-10-16", "2027-10-30"}, {"2027-12-23", "2028-01-08"},
    {"2028-01-31", "2028-02-01"}, {"2028-04-10", "2028-04-22"}, {"2028-05-26", "2028-05-26"},
    {"2028-06-06", "2028-06-06"}, {"2028-07-20", "2028-08-30"}, {"2028-10-02", "2028-10-02"},
    {"2028-10-23", "2028-11-04"}, {"2028-12-27", "2029-01-06"}, {"2029-02-01", "2029-02-02"},
    {"2029-03-19", "2029-04-03"}, {"2029-04-30", "2029-04-30"}, {"2029-05-11", "2029-05-11"},
    {"2029-05-22", "2029-05-22"}, {"2029-07-19", "2029-08-29"}, {"2029-10-04", "2029-10-05"},
    {"2029-10-22", "2029-11-02"}, {"2029-12-21", "2030-01-05"}, {"2030-01-31", "2030-02-01"},
    {"2030-04-08", "2030-04-23"}, {"2030-05-31", "2030-05-31"}, {"2030-06-11", "2030-06-11"},
    {"2030-07-11", "2030-08-21"},
}};

std::vector<std::string> builtInVacationDatesForSchoolYear(int startYear) {
    std::vector<std::string> dates;
    if (!hasBuiltInVacationCalendar(startYear)) {
        return dates;
    }
    std::string first = std::to_string(startYear) + "-08-01";
    std::string last = std::to_string(startYear + 1) + "-08-31";
    for (const VacationRange& range : NIEDERSACHSEN_VACATION_RANGES) {
        // Ranges wholly outside the window are skipped by text comparison. A range straddling a
        // boundary, such as 2026-07-02..2026-08-12 for start year 2026, is still walked and cut
        // day by day below.
        if (range.last < first || range.first > last) {
            continue;
        }
        // The table holds only well-formed dates, so both optionals are dereferenced directly.
        auto day = *parseIsoDate(range.first);
        auto end = *parseIsoDate(range.last);
        for (; day <= end; day += std::chrono::days{1}) {
            std::string date = toIsoDate(day);
            // Keeps only the days of a straddling range that fall inside the window. Because the
            // table ranges ascend and do not overlap, the result is ascending without a sort.
            if (date >= first && date <= last) {
                dates.push_back(std::move(date));
            }
        }
    }
    return dates;
}

std::vector<std::string> niedersachsenVacationsForSchoolYear(int startYear, const Json& state) {
    if (hasBuiltInVacationCalendar(startYear)) {
        return builtInVacationDatesForSchoolYear(startYear);
    }
    return importedVacationDatesForSchoolYear(startYear, state);
}

} // namespace taktwerk
