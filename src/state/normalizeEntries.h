// Repair of the recorded entries and the month settings of a record.
#pragma once

#include "calculations/json.h"

namespace taktwerk {

// Repairs every entry of an entries map (month key -> list) in place, one id scope
// for all months in map order:
// - `from`/`to` both empty: both and `pauseMinutes` become "" (a timetable binding
//   stays);
// - not a complete valid pair: the same, and the binding (`scheduleHours`,
//   `scheduleDerived`) is removed, since its planned hours no longer describe it;
// - a complete valid pair: `pauseMinutes` becomes a number >= 0 (0 when unreadable);
// - `id` unique across all months (the first holder keeps it).
// Anything but an object becomes an empty map.
void normalizePersistedEntries(Json& entries);

// Files the state's entries under the months of their dates for its school year
// (normalizeEntriesForSchoolYear: entries outside the year dropped, school
// assistance on class-trip dates removed, lists sorted stably by date), then
// repairs them (normalizePersistedEntries).
void normalizeStateEntries(Json& state);

// Makes `state.monthSettings` an object whose members are objects with
// `paidPlusHours` >= 0 (0 when unreadable); other members stay.
void normalizeMonthSettings(Json& state);

} // namespace taktwerk
