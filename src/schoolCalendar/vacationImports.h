// The stored vacation imports (`vacationCalendarImports`, keyed by start year as
// text): their repair after every import and on every load.
#pragma once

#include "calculations/json.h"

namespace taktwerk {

// A normalised copy: only keys of non-built-in years 2026-2040; blocks reaching
// into Y-07-01 .. (Y+1)-08-31, recomputed and sorted; dates from the blocks (else
// the stored dates) inside the school-year window; imports without dates dropped;
// `complete` and `missingGroups` from the completeness test; `fileName` defaulting
// to "Ferienkalender.ics", `importedAt` to "". Anything but an object gives {}.
Json normalizeVacationCalendarImports(const Json& imports);

} // namespace taktwerk
