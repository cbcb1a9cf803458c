// The changes of the vacation calendar settings to the record: which school years
// are enabled, and the stored vacation imports. Each recomputes the current year's
// vacations, holidays and certificate days; the caller saves at once.
#pragma once

#include "calculations/json.h"
#include "schoolCalendar/icalParser.h"

#include <string_view>
#include <vector>

namespace taktwerk {

// The enabled years become the normalised ticked years (which must not be empty),
// after the current year has been remembered in the archive. When the current year
// is no longer enabled, the lowest enabled year becomes current and is restored,
// naming the year just left; returns true then.
bool changeEnabledSchoolYears(Json& state, const std::vector<int>& tickedYears, std::string_view today);

// Stores the usable year calendars of one file as the vacation imports of their
// years, except the `keptYears`, whose earlier import stays; all their years are
// enabled. The imports are normalised and the current year's calendar lists
// recomputed.
void storeVacationImports(Json& state, const std::vector<YearCalendar>& usable,
                          const std::vector<int>& keptYears, std::string_view fileName,
                          std::string_view importedAt);

// Removes the year's vacation import (the year stays enabled) and recomputes the
// current year's calendar lists. False when there was none.
bool removeVacationImport(Json& state, int year);

} // namespace taktwerk
