// Repair of the contract periods of a record.
#pragma once

#include "calculations/json.h"

namespace taktwerk {

// Repairs `state.contractPeriods` in place (a list afterwards). Each period keeps
// its other members and gets an id unique within the list, `validFrom`/`validTo`
// as ISO dates or "", `hoursPerWeek` >= 0 (0 when unreadable) and `workWeekdays`
// as a weekday list, which falls back to a copy of the profile's weekdays (or
// Monday to Friday for a declared five-day week) when empty. Expects the repaired
// profile.
void normalizeContractPeriods(Json& state);

} // namespace taktwerk
