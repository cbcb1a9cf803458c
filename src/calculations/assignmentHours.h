// Hours per assignment kind of a month (`byAssignment`) and their reconciliation with
// the day credits, so that no day contributes more to the kinds than it credits.
//
// Example: a bound "Schulassistenz" entry credits the plan 08:00-13:40 (5.666... h)
// and a "DB" entry 12:00-14:00 adds 2 h; the day credits 08:00-14:00, 6 h. The excess
// of 1.666... h is taken from the latest-ending candidate, so "DB" keeps the 20
// minutes outside the plan.
#pragma once

#include "calculations/dayCredit.h"
#include "calculations/entries.h"
#include "calculations/json.h"

#include <vector>

namespace taktwerk {

// Map from kind to unrounded hours, holding all 23 kinds (and any unknown text an
// entry carries). Per date: the largest full-day absence alone, else a class trip
// alone, else an overnight stay alone, else every assigned entry.
Json buildAssignmentHours(const Json& monthEntries);
Json buildAssignmentHours(const EntryRefs& monthEntries);

// A copy of the hours with each day's excess over its credited hours taken back from
// the day's timed actual work (class-trip kinds excluded), latest end first.
Json applyCategoryCreditAdjustments(const Json& assignmentHours, const Json& monthEntries,
                                    const std::vector<DayCredit>& dayCredits);
Json applyCategoryCreditAdjustments(const Json& assignmentHours, const EntryRefs& monthEntries,
                                    const std::vector<DayCredit>& dayCredits);

} // namespace taktwerk
