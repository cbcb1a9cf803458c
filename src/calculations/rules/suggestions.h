// Suggested entries: fills the open months of the school year with one automatic
// "Schulassistenz" entry on every day with planned timetable time and with "Urlaub"
// on the days the works agreement plans as leave, so that the user only corrects
// deviations. Entries the user made are never changed or removed (unless the whole
// open months are to be overwritten); automatic entries that no longer match the
// timetable or the vacation calendar are replaced by fresh ones. Closed months are
// never touched.
//
// Example: after Tuesday's plan end moved from 13:40 to 16:00, every automatic
// Tuesday entry of the open months is dropped and a new one 08:00-16:00 (new id,
// default note) takes its place; a Tuesday entry whose times the user edited has
// lost its timetable binding and stays as it is.
#pragma once

#include "calculations/dayPlanCache.h"
#include "calculations/entries.h"
#include "calculations/json.h"
#include "calculations/schedule.h"
#include "calculations/scheduleCopy.h"

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

inline constexpr std::string_view AUTOMATIC_ENTRY_NOTE = "Automatisch aus Stundenplan";
inline constexpr std::string_view BV_LEAVE_NOTE = "Urlaub laut Betriebsvereinbarung, Ferienbeginn";

struct SuggestionOptions {
    bool overwrite = false;              // discard every entry of the open months first
    bool includeVacation = true;         // create works-agreement leave entries
    bool includeSchoolAssistance = true; // create, check and replace automatic entries
};

struct SuggestedEntries {
    Json state;                     // a changed deep copy of the given state
    int created = 0;                // entries created, replacements included
    std::vector<std::string> dates; // dates of the entries new in `state`, ascending, distinct
};

// What a run fixes before it looks at any entry: whether automatic entries are
// examined at all. Both must hold for an entry to be replaced.
struct AutomaticEntryScope {
    bool includeSchoolAssistance = true;
    bool hasVacationCalendar = false; // hasVacationCalendarForSchoolYear of the school year
};

// The suggestions for the state's school year; the given state is not changed.
// New entries draw their ids from newId.
SuggestedEntries generateSuggestedEntries(const Json& state, const SuggestionOptions& options,
                                          const IdGenerator& newId);

// True when one of the day's entries rules out an automatic school-assistance entry:
// school assistance itself, paid leave, sickness, a pupil absence or a kind that
// replaces the plan (deviation, class trip, overnight stay). Direct activities,
// training, substitution and entries without assignment leave room beside them.
bool dayBlocksAutomaticSchoolAssistance(const EntryRefs& dayEntries);

// True when the entry's `from` and `to` equal the slot's and its stored hours (its
// `scheduleHours` when that is a finite number, else its `hours`, 0 when absent) lie
// within 0.005 of the slot's planned hours.
bool automaticEntryMatchesSlot(const Json& entry, const ResolvedSlot& slot);

// True when the entry is an automatic schedule entry in scope that is outdated: its
// date is a vacation day or a holiday of the plan's state, has no timetable slot, or
// the entry no longer matches the slot.
bool shouldReplaceAutomaticScheduleEntry(DayPlanCache& plan, const Json& entry,
                                         const AutomaticEntryScope& scope);

// A new entry {id, date, from "", to "", pauseMinutes "", activity "", assignment,
// note}; the id is "" without a generator.
Json defaultEntry(std::string_view date, std::string_view assignment, std::string_view note,
                  const IdGenerator& newId);

// The automatic school-assistance entry of a date with the given slot: the default
// entry with the slot's times and break, bound to the timetable by `scheduleDerived`
// true and `scheduleHours` (the slot's planned hours).
Json automaticScheduleEntry(std::string_view date, const ResolvedSlot& slot, const IdGenerator& newId);

// The dates of the new state's entries whose `id` does not occur among the previous
// state's entries, ascending and distinct.
std::vector<std::string> createdDatesFromEntries(const Json& newState, const Json& previousState);

} // namespace taktwerk
