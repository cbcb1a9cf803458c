// Day counters of a month: absence days by kind, pupil-absence days and the days
// with a timed entry of a kind. Each counts distinct dates.
#pragma once

#include "calculations/dayPlanCache.h"
#include "calculations/entries.h"
#include "calculations/json.h"

#include <string_view>

namespace taktwerk {

struct AbsenceDays {
    int urlaub = 0;         // "Urlaub" on a date without "Krank"
    int urlaubFlexibel = 0; // "Urlaub flexibel" on a date without "Krank"
    int regeneration = 0;
    int sonderurlaub = 0;
    int krank = 0;
    int kindKrank = 0; // "eigenes Kind krank" or "Kind krank"
};

// The record {urlaub, urlaubFlexibel, regeneration, sonderurlaub, krank, kindKrank}.
Json toJson(const AbsenceDays& days);

// Absence days among the entries' dates that are accounting dates.
AbsenceDays countAbsenceDays(const Json& state, const Json& entries);
AbsenceDays countAbsenceDays(DayPlanCache& plan, const EntryRefs& entries);

// Distinct dates with a "Schüler krank" or "SbA" entry.
int countStudentAbsenceDays(const Json& entries);
int countStudentAbsenceDays(const EntryRefs& entries);

// Distinct dates with a not excluded entry of the kind that has a valid time range.
int countValidTimedAssignmentDays(const Json& entries, std::string_view assignment);
int countValidTimedAssignmentDays(const EntryRefs& entries, std::string_view assignment);

} // namespace taktwerk
