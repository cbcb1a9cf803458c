// The repair of every state record that enters the application: the record
// decrypted at unlock, the legacy plain record, a record from a backup and the
// empty record after deleting all data. It accepts any JSON value and returns a
// record that satisfies every invariant of the state record; it never fails.
// Members the record does not know pass through unchanged.
//
// Example: {"schoolYearStart": 2025, "enabledSchoolYears": [2027, 2026]} becomes a
// full record with enabledSchoolYears [2026, 2027] and schoolYearStart 2026.
#pragma once

#include "calculations/json.h"

#include <string_view>

namespace taktwerk {

// Repairs the record in place, in twenty steps: profile, working weekdays,
// students, studentName, enabled years, vacation imports, school year, calendar
// lists, certificate end time and days, contract periods, timetable (repaired,
// bound to the students, pruned), school-year archive, schedule history, month
// settings, acknowledgements, entries (regrouped and repaired) and closed-month
// snapshots. A value that is not an object is replaced by a new default record.
// `today` (the local ISO date) is the day for which incomplete snapshots of closed
// months are computed afresh.
void normalizeState(Json& state, std::string_view today);

// A new default record with every member of the candidate laid over it (members
// of the candidate win); the default record alone when the candidate is no object.
Json layOverDefaultState(Json candidate);

// What the application does with every record it loads: laid over a default
// record, then repaired.
Json normalizeLoadedState(Json candidate, std::string_view today);

} // namespace taktwerk
