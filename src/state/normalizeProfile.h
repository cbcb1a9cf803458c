// Repair of the profile: its numbers, the working weekdays, the students (taken
// from the names of older records when the list is missing) and the derived
// `studentName`.
#pragma once

#include "calculations/json.h"

#include <string>

namespace taktwerk {

// The non-empty student names in order, joined by ", ".
std::string joinStudentNames(const Json& students);

// Repairs `state.profile` in place: the stored profile laid over the default
// profile; `contractHours` and `vacationDays` as optional non-negative numbers,
// `openingBalance` as a number (0 when unreadable, negative allowed); the working
// weekdays with `workDays`; students reduced to unique ids and trimmed names, built
// from the legacy `studentName` and the children of the stored schedule periods
// when there are none; `studentName` derived from them.
void normalizeProfile(Json& state);

// The weekdays a contract period without weekdays falls back to: the profile's
// `workWeekdays`, or Monday to Friday when that list is empty and `workDays` reads
// as 5, or none.
Json fallbackContractWeekdays(const Json& profile);

} // namespace taktwerk
