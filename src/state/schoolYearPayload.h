// Repair of one school year of the archive (`schoolYearData`).
#pragma once

#include "calculations/json.h"

#include <string_view>

namespace taktwerk {

// The repaired payload of the school year `startYear` with exactly the members
// profile, contractPeriods, certificateEndTime, entries, monthSettings,
// schedulePeriods, vacations, holidays and certificateDays. The payload is laid
// over a default record and repaired like a whole record for that year; the
// current record supplies the enabled years and the vacation imports (its imports
// win over the payload's per year). Closed months get complete snapshots, computed
// for `today` where they must be rebuilt.
// The payload is taken by value: callers that give it up move it in.
Json normalizeSchoolYearPayload(Json payload, int startYear, const Json& current, std::string_view today);

} // namespace taktwerk
