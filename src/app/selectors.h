// The toolbar's two selectors: school year and month.
#pragma once

#include "app/answer.h"
#include "calculations/catalogues.h"
#include "calculations/json.h"

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// "Januar 2027" for januar in school year 2026/2027.
std::string monthDisplayLabel(const MonthRow& row, int schoolYearStart);

// The active school years: the integers of enabledSchoolYears, ascending, without repeats.
std::vector<int> activeSchoolYears(const Json& state);

// Refills the options of `schoolYear` and `monthSelect`. A current school year that
// is not active (a record restored from a backup of another year) is offered first
// as "2031/2032 (aus Backup)". The current year and `activeMonth` are selected.
void populateSelectors(const Json& state, std::string_view activeMonth, Answer& answer);

} // namespace taktwerk
