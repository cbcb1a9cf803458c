// The texts of the section "Schuljahre und Ferienkalender": a school year's label,
// the size of its import, what calendar it has, and the sentence below the grid.
#pragma once

#include "calculations/json.h"

#include <string>
#include <vector>

namespace taktwerk {

// "2031/2032".
std::string schoolYearLabel(int year);

// The labels of the years joined by ", ".
std::string schoolYearLabels(const std::vector<int>& years);

// "{n} Tage" with n the number of stored dates of the year's import, 0 when none.
std::string importedVacationCountLabel(int year, const Json& state);

// True when the year's stored import is complete (its row offers "iCal löschen").
bool hasCompleteVacationImport(int year, const Json& state);

// The enabled years (normalised) that have neither a built-in nor a complete
// imported calendar.
std::vector<int> enabledYearsWithoutCalendar(const Json& state);

// "Alle aktiven Schuljahre haben Ferieninformationen." or "Hinweis: Für {years}
// fehlt ein Ferien-iCal."
std::string calendarStatusText(const Json& state);

} // namespace taktwerk
