// The live figures of the timetable editor: which slot a pupil's day takes, its
// hours with lead and lag, the week totals, and where the pupils' own times overlap.
//
// A weekday left empty in one week takes the other week's slot ("inherited"):
// a pupil with 08:00-13:00 on Monday of the even week and nothing in the odd week
// has 5,00 h on Monday of both weeks. Lead and lag widen the planned time (and can
// push it over the break threshold: 08:00-14:00 with 15 minutes each way is
// 07:45-14:15, 390 minutes, 30 minutes break, 6,00 h); conflicts compare the
// pupils' own times without them.
#pragma once

#include "calculations/json.h"
#include "calculations/schedule.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// The weekdays of a week template, Monday to Friday.
inline constexpr std::array<std::string_view, 5> SCHEDULE_WEEKDAYS{"Mo", "Di", "Mi", "Do", "Fr"};
// The two week templates of a child: even ISO weeks first.
inline constexpr std::array<std::string_view, 2> SCHEDULE_WEEKS{"evenWeek", "oddWeek"};

// True for "evenWeek" and "oddWeek".
bool isScheduleWeek(std::string_view week);
// True for "Mo" .. "Fr".
bool isScheduleWeekday(std::string_view day);
// "oddWeek" for "evenWeek" and the other way round.
std::string_view otherScheduleWeek(std::string_view week);

// The child's own slot of the week and weekday when it has a from or a to;
// otherwise the other week's slot of that weekday when that has one; otherwise null.
const Json* effectiveScheduleSlot(const Json& child, std::string_view week, std::string_view day);

// The own slot has neither from nor to, and the effective slot has one of them.
bool isInheritedScheduleDay(const Json& child, std::string_view week, std::string_view day);

// The start moved earlier by the lead minutes, not below 00:00; an unreadable time
// stays as it is.
std::string adjustedScheduleFrom(std::string_view from, int preLeadMinutes);
// The end moved later by the lag minutes, not beyond 23:59; an unreadable time stays.
std::string adjustedScheduleTo(std::string_view to, int postLeadMinutes);

// The hours of the slot widened by the child's lead and lag, less the automatic
// break of the widened times; 0 when from or to is missing.
double scheduleSlotHours(const Json* slot, const Json& child);

// The sum over Monday to Friday of the slot hours of the child's effective slots.
double scheduleEffectiveWeekHours(const Json& child, std::string_view week);

// An overlap of two children's effective slots on one week and weekday.
struct ScheduleEditorConflict {
    std::string week;
    std::string day;
    ScheduleConflict overlap; // from, to, the two names ("Kind" when empty) and ids
};

// The conflicts of one week and weekday of the period, in the order of the
// children's slots (by start, then end). Children whose effective slot has no
// valid time range take no part.
std::vector<ScheduleEditorConflict> scheduleConflictsForWeekDay(const Json& period, std::string_view week,
                                                                std::string_view day);

// The conflicts of the period: the even week, then the odd week, each Monday to Friday.
std::vector<ScheduleEditorConflict> scheduleConflictsForPeriod(const Json& period);

// What one weekday row of a child's week template shows.
struct ScheduleRowFigures {
    bool inherited = false;
    std::string inheritedFrom; // the effective times shown greyed on an inherited day
    std::string inheritedTo;
    bool complete = false; // the effective slot has both times
    int breakMinutes = 0;  // automatic break of the entered times, without lead and lag
    double hours = 0.0;    // slot hours with lead and lag
    // The first conflict of this week and weekday that involves the child: the
    // overlap and the names of the other children.
    std::optional<std::string> conflictFrom;
    std::string conflictTo;
    std::vector<std::string> conflictPartners;
};

ScheduleRowFigures scheduleRowFigures(const Json& child, std::string_view week, std::string_view day,
                                      const std::vector<ScheduleEditorConflict>& periodConflicts);

// True when the child takes part in at least one of the conflicts.
bool hasScheduleConflict(const Json& child, const std::vector<ScheduleEditorConflict>& periodConflicts);

// The child's name, or "Kind " and its 1-based position when it has none.
std::string scheduleChildLabel(const Json& child, std::size_t position);

} // namespace taktwerk
