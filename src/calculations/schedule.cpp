/*
 * Turns a date's schedule period into the pupils' time slots, the day's paid span with its break
 * and hours, and the overlaps between pupils. childSlotsForDate is the common entry point: it
 * rejects dates without a plan, picks the week template by ISO week parity and applies a
 * certificate day's end time. scheduleSlotForDate resolves one slot directly and several through
 * merged paid intervals. The hours, conflict and interval queries recompute everything from the
 * state on each call and share no cached state.
 */
#include "calculations/schedule.h"

#include "calculations/accountingWindow.h"
#include "calculations/dateSet.h"
#include "calculations/dates.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/certificateDays.h"
#include "calculations/timeOfDay.h"

#include <algorithm>
#include <cmath>

namespace taktwerk {

namespace {

// Upper bound for a lead or lag; normalizeLeadLagMinutes clamps every value to 0 through this.
constexpr int MAX_LEAD_LAG_MINUTES = 15;
constexpr int LAST_MINUTE_OF_DAY = 1439;

// The lead or lag of a child: its own member when present, else the period's.
int leadLagOf(const Json& child, const Json& period, std::string_view key) {
    // A child's explicit 0 overrides the period's value; only a missing (null) member falls back.
    const Json& own = memberOf(child, key);
    return normalizeLeadLagMinutes(own.is_null() ? memberOf(period, key) : own);
}

// The end time of the certificate day on the date, or "" when the date is none.
std::string certificateEndTimeFor(const Json& state, const DateSet& vacations, const DateSet& holidays,
                                  std::string_view isoDate) {
    // The certificate days are recomputed on every call; the first entry for the date with a
    // non-empty end time wins.
    for (const Json& day : computeCertificateDays(state, vacations, holidays)) {
        if (textMember(day, "date") == isoDate && !textMember(day, "endTime").empty()) {
            return std::string(textMember(day, "endTime"));
        }
    }
    return "";
}

// The first schedule period with both dates set that covers the date.
const Json* schedulePeriodForDate(const Json& state, std::string_view isoDate) {
    for (const Json& period : listMember(state, "schedulePeriods")) {
        std::string_view from = textMember(period, "validFrom");
        std::string_view to = textMember(period, "validTo");
        // ISO dates compare correctly as text; periods missing either date are never chosen, and
        // an earlier period in the list wins over a later overlapping one.
        if (!from.empty() && !to.empty() && from <= isoDate && isoDate <= to) {
            return &period;
        }
    }
    return nullptr;
}

bool slotOrder(const ChildSlot& a, const ChildSlot& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
}

// The pupils' slots of the date, ordered by start, then end; nothing when the date
// has no plan before the pupils are even looked at (weekend, vacation, holiday,
// outside the accounting window or the contracts, no schedule period).
std::optional<std::vector<ChildSlot>> childSlotsForDate(const Json& state, std::string_view isoDate) {
    if (!isValidIsoDate(isoDate) || isWeekend(isoDate) || isBeforeFirstContractStart(state, isoDate)) {
        return std::nullopt;
    }
    // The calendar lists are read once for the accounting window, the free days and
    // the certificate days.
    DateSet vacations(memberOf(state, "vacations"));
    DateSet holidays(memberOf(state, "holidays"));
    int startYear = schoolYearStartOf(state);
    std::string windowStart = std::to_string(startYear) + "-08-01";
    // The window runs from 1 August of the start year to the summer-vacation end that
    // summerVacationEnd gives for the following year.
    if (isoDate < windowStart || isoDate > summerVacationEnd(vacations, startYear + 1) ||
        vacations.contains(isoDate) || holidays.contains(isoDate)) {
        return std::nullopt;
    }
    const Json* period = schedulePeriodForDate(state, isoDate);
    if (period == nullptr) {
        return std::nullopt;
    }
    // The template of the week's own parity is tried first; when it has no valid slot for the
    // weekday, the other parity's template is used.
    bool evenWeek = isoWeekNumber(isoDate) % 2 == 0;
    std::string dayLabel = weekdayLabel(isoDate);
    std::string certificateEnd = certificateEndTimeFor(state, vacations, holidays, isoDate);
    std::vector<ChildSlot> slots;
    Json children = scheduleChildrenForPeriod(*period);
    for (const Json& child : children) {
        const Json& even = memberOf(child, "evenWeek");
        const Json& odd = memberOf(child, "oddWeek");
        const Json* timeSlot = evenWeek ? scheduleSlotFromWeekTemplates(even, odd, dayLabel)
                                        : scheduleSlotFromWeekTemplates(odd, even, dayLabel);
        if (timeSlot == nullptr) {
            continue;
        }
        ChildSlot slot;
        slot.childId = std::string(textMember(child, "id"));
        std::string_view name = textMember(child, "name");
        slot.childName = name.empty() ? "Kind" : std::string(name);
        slot.from = std::string(textMember(*timeSlot, "from"));
        // On a certificate day every pupil's end is replaced by the certificate end, so all slots
        // of the date share the same special marker.
        slot.to = certificateEnd.empty() ? std::string(textMember(*timeSlot, "to")) : certificateEnd;
        slot.start = *timeToMinutes(slot.from);
        // An unparsable end becomes 0, which the end > start test below then drops.
        slot.end = timeToMinutes(slot.to).value_or(0);
        slot.preLeadMinutes = leadLagOf(child, *period, "preLeadMinutes");
        slot.postLeadMinutes = leadLagOf(child, *period, "postLeadMinutes");
        slot.special = certificateEnd.empty() ? "" : std::string(CERTIFICATE_SPECIAL);
        // On a certificate day this drops a pupil whose school starts at or after
        // the certificate end time.
        if (slot.end > slot.start) {
            slots.push_back(std::move(slot));
        }
    }
    orderChildSlots(slots);
    return slots;
}

Interval paidIntervalOf(const ChildSlot& slot) {
    // The pre-lead is subtracted from the start and the post-lead added to the end, clamped to the
    // day, e.g. 08:00-12:00 with 10 and 5 minutes gives 07:50-12:05.
    return applyScheduleLeadLag(slot.start, slot.end, slot.preLeadMinutes, slot.postLeadMinutes);
}

ResolvedSlot resolveSingleSlot(const ChildSlot& slot) {
    Interval paid = paidIntervalOf(slot);
    ResolvedSlot resolved;
    resolved.from = minutesToTime(paid.start);
    resolved.to = minutesToTime(paid.end);
    // Lead and lag count toward the 6- and 9-hour thresholds; a certificate day
    // has no break.
    resolved.pauseMinutes = slot.special.empty() ? automaticPauseMinutes(resolved.from, resolved.to) : 0;
    resolved.hours = durationHours(resolved.from, resolved.to, Json(resolved.pauseMinutes));
    resolved.children = {slot};
    resolved.special = slot.special;
    return resolved;
}

ResolvedSlot aggregateScheduleSlots(const std::vector<ChildSlot>& ordered) {
    Intervals paid;
    for (const ChildSlot& slot : ordered) {
        paid.push_back(paidIntervalOf(slot));
    }
    Intervals merged = mergeIntervals(paid);
    // Only reached with at least two slots, so merged is never empty; the span runs from the
    // earliest paid start to the latest paid end.
    int spanStart = merged.front().start;
    int spanEnd = merged.back().end;
    int worked = intervalMinutes(merged);
    int additionalBreak = automaticBreakMinutesForMergedIntervals(merged, worked);
    ResolvedSlot resolved;
    resolved.from = minutesToTime(spanStart);
    resolved.to = minutesToTime(spanEnd);
    // Every gap between the pupils' paid intervals, short or long, plus the
    // statutory break the phases still need.
    resolved.pauseMinutes = (spanEnd - spanStart) - worked + additionalBreak;
    resolved.hours = std::max(0, spanEnd - spanStart - resolved.pauseMinutes) / 60.0;
    resolved.children = ordered;
    // All slots of a date carry the same marker, so the last non-empty one is the same as any
    // other.
    for (const ChildSlot& slot : ordered) {
        if (!slot.special.empty()) {
            resolved.special = slot.special;
        }
    }
    return resolved;
}

} // namespace

void orderChildSlots(std::vector<ChildSlot>& slots) {
    // Stable, so pupils with equal start and end keep their template order.
    std::stable_sort(slots.begin(), slots.end(), slotOrder);
}

std::vector<ScheduleConflict> findScheduleConflicts(const std::vector<ChildSlot>& ordered) {
    std::vector<ScheduleConflict> conflicts;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        for (std::size_t j = i + 1; j < ordered.size(); ++j) {
            // Because the list is sorted by start, once one pupil starts at or after this pupil's
            // end, every later one does too.
            if (ordered[j].start >= ordered[i].end) {
                break;
            }
            int from = std::max(ordered[i].start, ordered[j].start);
            int to = std::min(ordered[i].end, ordered[j].end);
            // Example: 08:00-10:00 and 09:00-11:00 give a conflict from 09:00 to 10:00; intervals
            // that only touch give none. The raw school times are compared, without lead or lag.
            if (to > from) {
                conflicts.push_back({minutesToTime(from),
                                     minutesToTime(to),
                                     {ordered[i].childName, ordered[j].childName},
                                     {ordered[i].childId, ordered[j].childId}});
            }
        }
    }
    return conflicts;
}

Json toJson(const ChildSlot& slot) {
    Json record = Json::object();
    record["childId"] = slot.childId;
    record["childName"] = slot.childName;
    record["from"] = slot.from;
    record["to"] = slot.to;
    record["start"] = slot.start;
    record["end"] = slot.end;
    record["preLeadMinutes"] = slot.preLeadMinutes;
    record["postLeadMinutes"] = slot.postLeadMinutes;
    record["special"] = slot.special;
    return record;
}

Json toJson(const ResolvedSlot& slot) {
    Json record = Json::object();
    record["from"] = slot.from;
    record["to"] = slot.to;
    record["pauseMinutes"] = slot.pauseMinutes;
    record["hours"] = slot.hours;
    Json children = Json::array();
    for (const ChildSlot& child : slot.children) {
        children.push_back(toJson(child));
    }
    record["children"] = std::move(children);
    record["special"] = slot.special;
    return record;
}

Json toJson(const ScheduleConflict& conflict) {
    Json record = Json::object();
    record["from"] = conflict.from;
    record["to"] = conflict.to;
    // Only the names are written; the child ids of the conflict are left out of the record.
    record["children"] = conflict.children;
    return record;
}

std::optional<ResolvedSlot> scheduleSlotForDate(const Json& state, std::string_view isoDate) {
    auto slots = childSlotsForDate(state, isoDate);
    // No plan, or a plan where every pupil was dropped, both give no slot.
    if (!slots || slots->empty()) {
        return std::nullopt;
    }
    if (slots->size() == 1) {
        return resolveSingleSlot(slots->front());
    }
    return aggregateScheduleSlots(*slots);
}

double scheduleHoursForDate(const Json& state, std::string_view isoDate) {
    auto slot = scheduleSlotForDate(state, isoDate);
    return slot ? slot->hours : 0.0;
}

std::vector<ScheduleConflict> scheduleConflictsForDate(const Json& state, std::string_view isoDate) {
    auto slots = childSlotsForDate(state, isoDate);
    return slots ? findScheduleConflicts(*slots) : std::vector<ScheduleConflict>{};
}

Intervals scheduleWorkIntervalsForDate(const Json& state, std::string_view isoDate) {
    auto slot = scheduleSlotForDate(state, isoDate);
    if (!slot) {
        return {};
    }
    Intervals paid;
    // The paid intervals are merged again, so a gap between pupils leaves separate intervals and
    // the automatic break is not taken out of them.
    for (const ChildSlot& child : slot->children) {
        paid.push_back(paidIntervalOf(child));
    }
    return mergeIntervals(paid);
}

// A period without a non-empty children list is treated as one pupil built from the period's own
// week templates and lead/lag; the id is the period id with "-legacy-child" appended.
Json scheduleChildrenForPeriod(const Json& period) {
    const Json& children = memberOf(period, "children");
    if (children.is_array() && !children.empty()) {
        return children;
    }
    Json legacy = Json::object();
    legacy["id"] = std::string(textMember(period, "id")) + "-legacy-child";
    legacy["name"] = "Kind 1";
    for (std::string_view week : {"evenWeek", "oddWeek"}) {
        const Json& weekTemplate = memberOf(period, week);
        legacy[std::string(week)] = weekTemplate.is_object() ? weekTemplate : Json::object();
    }
    for (std::string_view key : {"preLeadMinutes", "postLeadMinutes"}) {
        const Json& minutes = memberOf(period, key);
        if (!minutes.is_null()) {
            legacy[std::string(key)] = minutes;
        }
    }
    return Json::array({legacy});
}

const Json* scheduleSlotFromWeekTemplates(const Json& primary, const Json& fallback,
                                          std::string_view dayLabel) {
    for (const Json* weekTemplate : {&primary, &fallback}) {
        const Json& slot = memberOf(*weekTemplate, dayLabel);
        auto from = timeToMinutes(memberOf(slot, "from"));
        auto to = timeToMinutes(memberOf(slot, "to"));
        // A slot with an unparsable time, or with an end at or before its start, is skipped in
        // favour of the fallback template.
        if (from && to && *to > *from) {
            return &slot;
        }
    }
    return nullptr;
}

int normalizeLeadLagMinutes(const Json& value) {
    double minutes = finiteNumber(value, 0.0);
    double rounded = std::floor(minutes);
    // Example: 7.5 becomes 8, 7.4 becomes 7, -3 becomes 0 and 20 becomes 15.
    if (minutes - rounded >= 0.5) { // halves go upward
        rounded += 1.0;
    }
    return static_cast<int>(std::clamp(rounded, 0.0, static_cast<double>(MAX_LEAD_LAG_MINUTES)));
}

Interval applyScheduleLeadLag(int start, int end, int preLeadMinutes, int postLeadMinutes) {
    return {std::max(0, start - preLeadMinutes), std::min(LAST_MINUTE_OF_DAY, end + postLeadMinutes)};
}

} // namespace taktwerk
