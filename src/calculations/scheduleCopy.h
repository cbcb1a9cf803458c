// Taking a timetable into another school year, and proposing the start of a new
// period after the existing ones.
#pragma once

#include "calculations/json.h"

#include <functional>
#include <string>
#include <string_view>

namespace taktwerk {

// Draws a new identifier (the state layer passes randomUuid).
using IdGenerator = std::function<std::string()>;

// A deep copy of the schedule periods moved into the school year of targetStartYear:
// dates shifted by the difference to the earliest source school year (day held to
// the month's end, so 29 February becomes 28 February), new ids for periods and
// children, the legacy child made explicit, lead and lag normalised. An empty list
// gives one blank period "Stundenplan 1" covering the target school year.
Json copySchedulePeriodsToYear(const Json& periods, int targetStartYear, const IdGenerator& newId);

// The proposed `validFrom` of a new period: the fallback start when no period has a
// date; "" when a period is open-ended, no period has a `validTo`, the latest end is
// on or after latestAllowed, or the day after it is past latestAllowed; otherwise the
// day after the latest `validTo`. fallbackStart and latestAllowed may be "".
std::string nextDateAfterPeriods(const Json& periods, std::string_view fallbackStart,
                                 std::string_view latestAllowed);

} // namespace taktwerk
