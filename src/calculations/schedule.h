// Timetable resolution: the plan of one date from the schedule periods of the state.
//
// The resolved slot is the paid plan span from the first pupil's school start (less
// lead) to the last pupil's school end (plus lag), the planned break inside it and
// the planned hours. Several pupils are merged so that overlapping time counts once.
// Example: pupil A 08:00-13:00 with lead 10 and lag 5, pupil B 12:00-15:30: slot
// 07:50-15:30, break 30, planned hours 430/60, conflict 12:00-13:00.
#pragma once

#include "calculations/intervals.h"
#include "calculations/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

inline constexpr std::string_view CERTIFICATE_SPECIAL = "Zeugnisausgabe";

// One pupil's plan for a date.
struct ChildSlot {
    std::string childId;
    std::string childName;   // "Kind" when the child's name is empty
    std::string from;        // school start HH:MM
    std::string to;          // school end HH:MM; the certificate end time on a certificate day
    int start = 0;           // from in minutes
    int end = 0;             // to in minutes
    int preLeadMinutes = 0;  // [0, 15]
    int postLeadMinutes = 0; // [0, 15]
    std::string special;     // "Zeugnisausgabe" on a certificate day, else ""
};

// The plan of a date.
struct ResolvedSlot {
    std::string from;                // earliest school start less lead
    std::string to;                  // latest school end plus lag
    int pauseMinutes = 0;            // gaps between pupils plus the automatic break
    double hours = 0.0;              // span minus pauseMinutes, never below 0, unrounded
    std::vector<ChildSlot> children; // ordered by start, then end
    std::string special;             // "Zeugnisausgabe" when any child slot has it
};

// An overlap of two pupils' school times (lead and lag play no part).
struct ScheduleConflict {
    std::string from;
    std::string to;
    std::vector<std::string> children; // the two names, earlier-starting pupil first
    std::vector<std::string> childIds; // the two children's ids, in the order of `children`
};

// Records with the members named as above.
Json toJson(const ChildSlot& slot);
Json toJson(const ResolvedSlot& slot);
Json toJson(const ScheduleConflict& conflict);

// The resolved slot of the date; nothing on weekends, outside the accounting window,
// before the first contract start, on vacation days and holidays, without a schedule
// period covering the date (only the first one in list order is consulted) or
// without any child slot.
std::optional<ResolvedSlot> scheduleSlotForDate(const Json& state, std::string_view isoDate);

// The hours of the resolved slot, or 0.
double scheduleHoursForDate(const Json& state, std::string_view isoDate);

// The overlaps between the pupils' school times on the date.
std::vector<ScheduleConflict> scheduleConflictsForDate(const Json& state, std::string_view isoDate);

// Orders the pupils' slots of one day by start, then end; equal slots keep their order.
void orderChildSlots(std::vector<ChildSlot>& slots);

// The overlaps between the slots of one day, taken in the order orderChildSlots
// gives: for each slot and each later one that starts before its end, the overlap
// when it is longer than zero. Lead and lag play no part.
std::vector<ScheduleConflict> findScheduleConflicts(const std::vector<ChildSlot>& ordered);

// The paid plan as merged intervals (each child slot widened by lead and lag); empty
// without a resolved slot.
Intervals scheduleWorkIntervalsForDate(const Json& state, std::string_view isoDate);

// The period's `children`, or when missing or empty the legacy child
// {id: <period id>-legacy-child, name: "Kind 1", the period's weeks, lead and lag}.
Json scheduleChildrenForPeriod(const Json& period);

// The primary template's time slot for the weekday label when it has a valid time
// range (both times valid, to later than from), else the fallback's, else nullptr.
const Json* scheduleSlotFromWeekTemplates(const Json& primary, const Json& fallback,
                                          std::string_view weekdayLabel);

// Lead or lag minutes: absent, empty, zero or non-finite -> 0, else rounded to whole
// minutes (halves upward) and held within [0, 15].
int normalizeLeadLagMinutes(const Json& value);

// The span widened by lead and lag, held within [0, 1439].
Interval applyScheduleLeadLag(int start, int end, int preLeadMinutes, int postLeadMinutes);

} // namespace taktwerk
