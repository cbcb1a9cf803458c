// The built-in school vacations of Lower Saxony for the school years 2025/2026 to
// 2029/2030, and the vacation dates of any school year (built in or imported).
#pragma once

#include "calculations/json.h"
#include "calculations/vacationCalendarLookup.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

struct CalendarSource {
    std::string_view label;
    std::string_view url;
};

// Provenance of the built-in table; no view shows it.
inline constexpr CalendarSource CALENDAR_SOURCE{
    "Niedersächsisches Kultusministerium, Ferienübersicht 2024/25 bis 2029/30",
    "https://www.mk.niedersachsen.de/startseite/schule/schulerinnen_und_schuler_eltern/ferien/"};

// An inclusive range of vacation days (weekends and holidays inside count).
struct VacationRange {
    std::string_view first;
    std::string_view last;
};

// 49 ranges, ascending and not overlapping.
extern const std::array<VacationRange, 49> NIEDERSACHSEN_VACATION_RANGES;

// Every day of the table's ranges inside Y's school-year window, ascending.
std::vector<std::string> builtInVacationDatesForSchoolYear(int startYear);

// The built-in dates for a built-in year, otherwise the dates of a complete
// vacation import of that year (possibly empty).
std::vector<std::string> niedersachsenVacationsForSchoolYear(int startYear, const Json& state);

} // namespace taktwerk
