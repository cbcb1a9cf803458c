/*
 * Derives read-only figures from a period's children: the slot that counts for a week and weekday,
 * its hours, and the overlaps between children. effectiveScheduleSlot is the core: a day with no
 * time in its own week borrows the other week's slot, and hours, conflicts, row figures and the
 * printed timetable all go through it. Conflicts are computed for the whole period by
 * scheduleConflictsForPeriod. They are then filtered per row by scheduleRowFigures and per child
 * by hasScheduleConflict.
 */
#include "app/schedule/scheduleFigures.h"

#include "calculations/recordAccess.h"
#include "calculations/timeOfDay.h"
#include "state/normalizeSchedule.h"

#include <algorithm>

namespace taktwerk {

namespace {

// A slot that holds a from or a to (a half-filled slot counts).
bool hasAnyTime(const Json& slot) {
    return !textMember(slot, "from").empty() || !textMember(slot, "to").empty();
}

const Json& slotOf(const Json& child, std::string_view week, std::string_view day) {
    return memberOf(memberOf(child, week), day);
}

int leadOf(const Json& child) {
    return normalizeLeadLagMinutes(memberOf(child, "preLeadMinutes"));
}

int lagOf(const Json& child) {
    return normalizeLeadLagMinutes(memberOf(child, "postLeadMinutes"));
}

std::string conflictName(const Json& child) {
    std::string_view name = textMember(child, "name");
    return name.empty() ? "Kind" : std::string(name);
}

} // namespace

bool isScheduleWeek(std::string_view week) {
    return std::find(SCHEDULE_WEEKS.begin(), SCHEDULE_WEEKS.end(), week) != SCHEDULE_WEEKS.end();
}

bool isScheduleWeekday(std::string_view day) {
    return std::find(SCHEDULE_WEEKDAYS.begin(), SCHEDULE_WEEKDAYS.end(), day) != SCHEDULE_WEEKDAYS.end();
}

std::string_view otherScheduleWeek(std::string_view week) {
    // Any value other than the first week maps to the first week.
    return week == SCHEDULE_WEEKS[0] ? SCHEDULE_WEEKS[1] : SCHEDULE_WEEKS[0];
}

// Example: evenWeek Mo empty and oddWeek Mo 08:00–12:00 gives the odd slot for evenWeek Mo. A
// half-filled own slot is still returned and not replaced. With both weeks empty the result is
// nullptr.
const Json* effectiveScheduleSlot(const Json& child, std::string_view week, std::string_view day) {
    const Json& own = slotOf(child, week, day);
    if (hasAnyTime(own)) {
        return &own;
    }
    const Json& other = slotOf(child, otherScheduleWeek(week), day);
    return hasAnyTime(other) ? &other : nullptr;
}

bool isInheritedScheduleDay(const Json& child, std::string_view week, std::string_view day) {
    return !hasAnyTime(slotOf(child, week, day)) && effectiveScheduleSlot(child, week, day) != nullptr;
}

// Only the lead is applied: the start is passed as both ends with a lag of 0. Text that does not
// parse as a time is returned unchanged.
std::string adjustedScheduleFrom(std::string_view from, int preLeadMinutes) {
    auto start = timeToMinutes(from);
    return start ? minutesToTime(applyScheduleLeadLag(*start, *start, preLeadMinutes, 0).start)
                 : std::string(from);
}

// The mirror of adjustedScheduleFrom: only the lag is applied, and unparsable text is returned
// unchanged.
std::string adjustedScheduleTo(std::string_view to, int postLeadMinutes) {
    auto end = timeToMinutes(to);
    return end ? minutesToTime(applyScheduleLeadLag(*end, *end, 0, postLeadMinutes).end) : std::string(to);
}

double scheduleSlotHours(const Json* slot, const Json& child) {
    if (slot == nullptr) {
        return 0.0;
    }
    std::string_view from = textMember(*slot, "from");
    std::string_view to = textMember(*slot, "to");
    // A half-filled slot counts as 0 hours.
    if (from.empty() || to.empty()) {
        return 0.0;
    }
    std::string movedFrom = adjustedScheduleFrom(from, leadOf(child));
    std::string movedTo = adjustedScheduleTo(to, lagOf(child));
    // Lead and lag count toward the break thresholds.
    return durationHours(movedFrom, movedTo, Json(automaticPauseMinutes(movedFrom, movedTo)));
}

// Sums the effective slots, so a day borrowed from the other week counts in both weeks.
double scheduleEffectiveWeekHours(const Json& child, std::string_view week) {
    double hours = 0.0;
    for (std::string_view day : SCHEDULE_WEEKDAYS) {
        hours += scheduleSlotHours(effectiveScheduleSlot(child, week, day), child);
    }
    return hours;
}

std::vector<ScheduleEditorConflict> scheduleConflictsForWeekDay(const Json& period, std::string_view week,
                                                                std::string_view day) {
    std::vector<ChildSlot> slots;
    for (const Json& child : listMember(period, "children")) {
        const Json* slot = effectiveScheduleSlot(child, week, day);
        if (slot == nullptr) {
            continue;
        }
        auto start = timeToMinutes(memberOf(*slot, "from"));
        auto end = timeToMinutes(memberOf(*slot, "to"));
        // Slots whose times do not parse, or that end at or before their start, are left out of
        // the conflict check.
        if (!start || !end || *end <= *start) {
            continue;
        }
        ChildSlot childSlot;
        childSlot.childId = std::string(textMember(child, "id"));
        childSlot.childName = conflictName(child);
        childSlot.from = std::string(textMember(*slot, "from"));
        childSlot.to = std::string(textMember(*slot, "to"));
        childSlot.start = *start;
        childSlot.end = *end;
        slots.push_back(std::move(childSlot));
    }
    // The slots are ordered before findScheduleConflicts runs. Each conflict found is then tagged
    // with its week and day.
    orderChildSlots(slots);
    std::vector<ScheduleEditorConflict> conflicts;
    for (ScheduleConflict& overlap : findScheduleConflicts(slots)) {
        conflicts.push_back({std::string(week), std::string(day), std::move(overlap)});
    }
    return conflicts;
}

// Collects the conflicts of every week and weekday pair, in the order of SCHEDULE_WEEKS and then
// SCHEDULE_WEEKDAYS.
std::vector<ScheduleEditorConflict> scheduleConflictsForPeriod(const Json& period) {
    std::vector<ScheduleEditorConflict> conflicts;
    for (std::string_view week : SCHEDULE_WEEKS) {
        for (std::string_view day : SCHEDULE_WEEKDAYS) {
            for (ScheduleEditorConflict& conflict : scheduleConflictsForWeekDay(period, week, day)) {
                conflicts.push_back(std::move(conflict));
            }
        }
    }
    return conflicts;
}

namespace {

bool involves(const ScheduleEditorConflict& conflict, std::string_view childId) {
    const std::vector<std::string>& ids = conflict.overlap.childIds;
    return std::find(ids.begin(), ids.end(), childId) != ids.end();
}

} // namespace

ScheduleRowFigures scheduleRowFigures(const Json& child, std::string_view week, std::string_view day,
                                      const std::vector<ScheduleEditorConflict>& periodConflicts) {
    ScheduleRowFigures figures;
    const Json* slot = effectiveScheduleSlot(child, week, day);
    // inherited is true only when an effective slot exists, so slot is non-null when it is
    // dereferenced below.
    figures.inherited = isInheritedScheduleDay(child, week, day);
    if (figures.inherited) {
        figures.inheritedFrom = std::string(textMember(*slot, "from"));
        figures.inheritedTo = std::string(textMember(*slot, "to"));
    }
    if (slot != nullptr && !textMember(*slot, "from").empty() && !textMember(*slot, "to").empty()) {
        figures.complete = true;
        // The break is computed from the slot's own times, while the hours include lead and lag.
        // The shown pause can therefore differ from the pause counted in the hours.
        figures.breakMinutes = automaticPauseMinutes(memberOf(*slot, "from"), memberOf(*slot, "to"));
        figures.hours = scheduleSlotHours(slot, child);
    }
    std::string_view childId = textMember(child, "id");
    for (const ScheduleEditorConflict& conflict : periodConflicts) {
        if (conflict.week != week || conflict.day != day || !involves(conflict, childId)) {
            continue;
        }
        figures.conflictFrom = conflict.overlap.from;
        figures.conflictTo = conflict.overlap.to;
        // childIds and children run in parallel. Every entry other than this child becomes a
        // partner.
        for (std::size_t index = 0; index < conflict.overlap.childIds.size(); ++index) {
            if (conflict.overlap.childIds[index] != childId) {
                figures.conflictPartners.push_back(conflict.overlap.children[index]);
            }
        }
        break; // only the first conflict of the day is shown
    }
    return figures;
}

// True when the child appears in any conflict of the period, in any week or on any day.
bool hasScheduleConflict(const Json& child, const std::vector<ScheduleEditorConflict>& periodConflicts) {
    std::string_view childId = textMember(child, "id");
    return std::any_of(periodConflicts.begin(), periodConflicts.end(),
                       [&](const ScheduleEditorConflict& conflict) { return involves(conflict, childId); });
}

// A child without a name is labeled by positionLabel with the position the caller gives.
std::string scheduleChildLabel(const Json& child, std::size_t position) {
    std::string_view name = textMember(child, "name");
    return name.empty() ? positionLabel(position) : std::string(name);
}

} // namespace taktwerk
