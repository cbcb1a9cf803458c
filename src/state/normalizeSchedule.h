// Repair of the timetable: week templates, schedule periods with their children,
// the binding of children to the profile's students and the removal of empty
// periods. Used by the repair of whole records and after edits of students and
// timetables.
#pragma once

#include "calculations/json.h"

#include <string>

namespace taktwerk {

// The week template with only "Mo" .. "Fr", each kept when its from/to form a
// complete valid pair and reduced to {from, to, pauseMinutes >= 0}.
Json normalizeScheduleWeek(const Json& week);

// The repaired period: its other members stay; `id` (stored, trimmed, else new),
// `validFrom`/`validTo` as ISO dates or "", week templates repaired, and children
// reduced to {id, studentId, name, preLeadMinutes, postLeadMinutes, evenWeek,
// oddWeek}. A period without children (older records) gets one child carrying the
// period's own weeks, named after the state's first student, else the profile's
// `studentName`, else "Kind 1".
Json normalizeSchedulePeriod(const Json& period, const Json& state);

// Makes the `id` of every period unique within the list, in list order: the first
// holder of an id keeps it.
void makeSchedulePeriodIdsUnique(Json& periods);

// Gives every schedule period of the state exactly one child per student of the
// profile, in the order of the students, and recomputes `profile.studentName`. A
// profile without students first gets one with a new id and an empty name.
void syncScheduleChildrenWithStudents(Json& state);

// True when neither the period's own week templates nor any child's templates hold
// a slot with a from, a to or a pause other than 0.
bool isEmptySchedulePeriod(const Json& period);

// The list with the first period and every later period that is not empty;
// blankSchedulePeriods(startYear) when nothing remains.
Json pruneEmptySchedulePeriods(const Json& periods, int startYear);

// Repairs the timetable of a record in place: the stored `schedulePeriods` (a
// blank period for the school year when there are none), each period repaired,
// period ids made unique, children bound to the students, empty later periods
// dropped. Expects the repaired profile.
void normalizeStateSchedule(Json& state, int startYear);

// The fallback label of the student or child at a 1-based position: "Kind 3".
std::string positionLabel(std::size_t position);

} // namespace taktwerk
