// Public holidays of Lower Saxony by rule, plus 24 and 31 December, which the
// employer's accounting treats as work-free.
#pragma once

#include <string>
#include <vector>

namespace taktwerk {

// Easter Sunday of the Gregorian year as ISO date (computus of Meeus, Jones and
// Butcher): 2026 -> 2026-04-05, 2027 -> 2027-03-28.
std::string easterSunday(int year);

// The twelve holiday dates of a calendar year, ascending.
std::vector<std::string> niedersachsenHolidaysForCalendarYear(int year);

// The holidays inside the school-year window Y-08-01 .. (Y+1)-08-31, ascending
// (always twelve).
std::vector<std::string> niedersachsenHolidaysForSchoolYear(int startYear);

} // namespace taktwerk
