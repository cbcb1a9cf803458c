// The section "Schuljahre und Ferienkalender" of the master data view: one row per
// school year from 2026/2027 to 2040/2041 with its check box, label, calendar
// status and, for a year with a complete import, "iCal löschen"; below the grid
// the sentence of calendarStatusText. Rebuilt on every render of the view.
#pragma once

#include "app/answer.h"
#include "calculations/json.h"

#include <string>

namespace taktwerk {

// The id of the year's check box ("enabledSchoolYear2031").
std::string enabledSchoolYearBoxId(int year);

// The grid with the status sentence, as the region "calendarSettings"; the file
// input learns the import's size limit, so that a larger file is described to the
// core without its bytes.
void renderCalendarSettings(const Json& state, Answer& answer);

} // namespace taktwerk
