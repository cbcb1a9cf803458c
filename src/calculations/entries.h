// Computed entries: the gross time of an entry, the hours it credits by its
// assignment kind and whether its date lies outside accounting; and the tests that
// tell whether a date counts for accounting, what a sick day credits and whether an
// entry is evidence of actual work.
//
// The break an entry may have stored is never subtracted; only the day rule of
// dailyBreaks.h deducts breaks. Example: with 27 weekly hours on Monday to Friday an
// "Urlaub" entry on a working weekday in the autumn vacation credits 5.4 hours, on a
// Saturday or a holiday 0.
#pragma once

#include "calculations/dayPlanCache.h"
#include "calculations/json.h"

#include <string_view>
#include <vector>

namespace taktwerk {

// A list of entries referred to in place, for computations that regroup a month's
// entries by date without copying them.
using EntryRefs = std::vector<const Json*>;

// The elements of a JSON list as references; nothing when it is no list.
EntryRefs entryRefs(const Json& list);

// True when the date counts for accounting: a weekday inside the accounting window,
// not before the first contract start, no holiday, and a regular working day or a
// day with planned hours above 0.
bool isAccountingDate(const Json& state, std::string_view isoDate);

// The planned hours when above 0; else 0 on a vacation day; else the daily contract
// hours on an accounting date; else 0.
double sicknessCreditHoursForDate(const Json& state, std::string_view isoDate);
double sicknessCreditHoursForDate(DayPlanCache& plan, std::string_view isoDate);

// `from` and `to` are valid times and `to` is later than `from`.
bool hasValidTimeRange(const Json& entry);

// The entry's assignment is one that needs a complete valid time.
bool requiresActualTime(const Json& entry);

// Time-required kinds with a valid range; "Klassenfahrt" without any time or with a
// valid range; "Übernachtung" always; nothing else.
bool entryProvidesWorkEvidence(const Json& entry);

// The entry is paid leave or sickness. (The overload on the assignment text lives
// with the assignment categories.)
bool isWorkerFullDayAbsence(const Json& entry);

// An assigned, not excluded entry that is no full-day absence, no pupil absence and
// provides work evidence.
bool isActualWorkEntry(const Json& entry);

// "Schulassistenz" bound to the timetable: `scheduleDerived` true or a finite
// stored `scheduleHours`.
bool isAutomaticScheduleEntry(const Json& entry);

// A copy of the entry with grossMinutes, grossHours, pauseMinutes (the stored break,
// shown but never subtracted), hours, excludedFromAccounting and
// accountingExclusionReason; without break figures.
Json computeEntry(const Json& entry, const Json& state);
Json computeEntry(const Json& entry, DayPlanCache& plan);
// The same, reusing the given copy of the entry.
Json computeEntry(Json&& entry, DayPlanCache& plan);

} // namespace taktwerk
