// Whether a school year has a vacation calendar: the built-in years, or a complete
// vacation import stored in the state's `vacationCalendarImports`. These lookups lie
// on the path of every timetable lookup and stay cheap.
#pragma once

#include "calculations/json.h"

#include <array>
#include <string>
#include <vector>

namespace taktwerk {

// Start years whose vacations come from the built-in table.
inline constexpr std::array<int, 5> BUILT_IN_SCHOOL_YEARS{2025, 2026, 2027, 2028, 2029};

// True when the start year (a number or numeric text) is built in.
bool hasBuiltInVacationCalendar(int startYear);
bool hasBuiltInVacationCalendar(const Json& startYear);

// The dates of the year's vacation import when it is complete: distinct, valid,
// inside the school-year window, ascending; else empty.
std::vector<std::string> importedVacationDatesForSchoolYear(int startYear, const Json& state);

// True when the year's vacation import is complete and yields at least one date.
bool hasImportedVacationCalendar(int startYear, const Json& state);

// hasBuiltInVacationCalendar or hasImportedVacationCalendar.
bool hasVacationCalendarForSchoolYear(int startYear, const Json& state);

} // namespace taktwerk
