// A forecast of the school year's balance that counts the future as worked: the
// running balance at the end of the school year if every accounting date after
// today is worked as the timetable plans and the works-agreement leave is taken.
// The last running balance of the overview counts every future month as not
// worked (in September about -1.300 h for a full position); this one shows where
// the year is heading. Computed on a copy; nothing of it is ever stored.
#pragma once

#include "calculations/json.h"

#include <string_view>

namespace taktwerk {

struct SchoolYearForecast {
    double lastRunningBalance = 0.0; // the overview's cumulativeSaldo of the last month
    double plannedBalance = 0.0;     // the same with the dates after today worked as planned
};

// A copy of the state whose dates after `today` carry the suggestion run's entries
// (school assistance and works-agreement leave, next to the entries already made);
// the entries up to today and the closed months stay as they are.
Json plannedSchoolYearState(const Json& state, std::string_view today);

// The last running balance of the planned copy's overview.
double plannedSchoolYearBalance(const Json& state, std::string_view today);

// The overview's last running balance, and that of the planned copy.
SchoolYearForecast forecastSchoolYear(const Json& state, std::string_view today);

} // namespace taktwerk
