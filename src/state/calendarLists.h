// The calendar copies of a record: the enabled school years, the vacation imports
// and the lists derived from them for the current school year.
#pragma once

#include "calculations/json.h"

#include <optional>

namespace taktwerk {

// The enabled school years as a JSON list: the values (a list; anything else counts
// as empty) plus the extra year when given, normalised (integers 2026-2040,
// ascending, without repeats, [2026] when none remain).
Json enabledSchoolYearsJson(const Json& values, std::optional<long long> extraYear = std::nullopt);

// The start year of a record's school year: `schoolYearStart` read as a year, 2026
// when unreadable.
int recordSchoolYear(const Json& state);

// Replaces `vacations` and `holidays` by the built-in or imported calendar of the
// record's school year, then `certificateDays` by the certificate days computed
// from them. Reads `schoolYearStart`, `vacationCalendarImports` and
// `certificateEndTime`.
void refreshCalendarLists(Json& state);

} // namespace taktwerk
