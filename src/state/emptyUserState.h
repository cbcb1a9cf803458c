// The records the application builds from nothing: the calendar lists of a new
// record and the empty user state after deleting all data.
#pragma once

#include "calculations/json.h"

#include <optional>
#include <string_view>

namespace taktwerk {

// Fills the year-dependent lists of the record for its `schoolYearStart`:
// `holidays`, `vacations` (built in or imported) and `certificateDays`; gives
// `contractPeriods`, `scheduleHistory` and `monthSettings` an empty value where
// they are missing; normalises `enabledSchoolYears` and `vacationCalendarImports`.
// Changes nothing else. A value that is not an object is left alone.
void seedOriginalLists(Json& state);

// The empty user state for the start year (default: the current record's
// `schoolYearStart`, 2026 when that is missing or unreadable): a default record
// with seeded lists, a blank timetable and no contract periods, month settings,
// entries, schedule history or archive; the current record's enabled years and
// vacation imports survive. Repaired (for `today`) before it is returned.
Json createEmptyUserState(const Json& current, std::string_view today,
                          std::optional<int> startYear = std::nullopt);

} // namespace taktwerk
