/*
 * Builds the lookup tables the month view reads. The computed month result comes from
 * computeMonth, or is passed in through withResult. index then fills the dates, the computed
 * entries by id, the displayed entries by date, the credited hours by date, and the holiday and
 * vacation sets. A closed month takes its entries and calendar from the result and an open one
 * from the state. Entry pointers and m_state point into the state record, so it must outlive the
 * object and stay unchanged while the object is used.
 */
#include "app/month/monthDisplay.h"

#include "calculations/dates.h"
#include "calculations/formatting.h"
#include "calculations/month.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/schedule.h"
#include "calculations/schoolYearMonths.h"

#include <cmath>

namespace taktwerk {

namespace {

// A lasting empty list, so entriesOn can return a reference for a date without entries.
const std::vector<const Json*> NO_ENTRIES;

} // namespace

std::string dayKindClasses(const DayKind& kind) {
    // Example: a weekend holiday gives "weekend holiday"; an ordinary day gives "".
    std::string classes;
    for (auto [set, name] : {std::pair{kind.weekend, "weekend"}, std::pair{kind.holiday, "holiday"},
                             std::pair{kind.vacation, "vacation"}}) {
        if (set) {
            classes += classes.empty() ? name : std::string(" ") + name;
        }
    }
    return classes;
}

// Both public ways in go through the ComputedResult constructor, so indexing happens in one place.
MonthDisplay::MonthDisplay(const Json& state, std::string_view monthKey, std::string_view today)
    : MonthDisplay(state, monthKey, ComputedResult{computeMonth(state, monthKey, today)}) {}

MonthDisplay MonthDisplay::withResult(const Json& state, std::string_view monthKey, Json monthResult) {
    return MonthDisplay(state, monthKey, ComputedResult{std::move(monthResult)});
}

MonthDisplay::MonthDisplay(const Json& state, std::string_view monthKey, ComputedResult computed)
    : m_result(std::move(computed.result)), m_monthKey(monthKey), m_state(&state) {
    index(state);
}

bool MonthDisplay::isClosed() const {
    const Json& closed = memberOf(m_result, "closed");
    return closed.is_boolean() && closed.get<bool>();
}

void MonthDisplay::index(const Json& state) {
    for (const Json& date : listMember(m_result, "dates")) {
        if (date.is_string()) {
            m_dates.push_back(date.get<std::string>());
        }
    }
    // A result without dates falls back to every date of the month from the month's metadata;
    // dates that are not strings are skipped.
    if (m_dates.empty()) {
        MonthMeta meta = getMonthMeta(state, m_monthKey);
        m_dates = getMonthDates(meta.year, meta.month);
    }

    const Json& computed = listMember(m_result, "entries");
    for (const Json& entry : computed) {
        std::string_view id = textMember(entry, "id");
        if (!id.empty()) {
            m_computedById.emplace(std::string(id), &entry);
        }
    }
    // A closed month whose result has an entries array shows those computed entries; otherwise it
    // shows the state's current entries for the month.
    const Json& displayed = isClosed() && memberOf(m_result, "entries").is_array()
                                ? computed
                                : listMember(memberOf(state, "entries"), m_monthKey);
    for (const Json& entry : displayed) {
        std::string_view date = textMember(entry, "date");
        // Entries that are not objects or have no date are skipped.
        if (entry.is_object() && !date.empty()) {
            m_entriesByDate[std::string(date)].push_back(&entry);
        }
    }

    for (const Json& credit : listMember(m_result, "dailyCredits")) {
        // A later credit for the same date overwrites an earlier one.
        m_creditedByDate[std::string(textMember(credit, "date"))] =
            finiteNumber(memberOf(credit, "creditedHours"));
    }

    // A closed month uses the holidays and vacations of its calendarSnapshot; an open one uses the
    // state's current lists.
    const Json& calendar = isClosed() ? memberOf(m_result, "calendarSnapshot") : state;
    m_holidays = DateSet(listMember(calendar, "holidays"));
    m_vacations = DateSet(listMember(calendar, "vacations"));
}

const std::vector<const Json*>& MonthDisplay::entriesOn(std::string_view date) const {
    auto found = m_entriesByDate.find(date);
    return found == m_entriesByDate.end() ? NO_ENTRIES : found->second;
}

const Json* MonthDisplay::computedEntry(std::string_view id) const {
    auto found = m_computedById.find(id);
    return found == m_computedById.end() ? nullptr : found->second;
}

PlanDay MonthDisplay::planDay(std::string_view date) const {
    // The result's planByDate entry is used when it is an object.
    const Json& planned = memberOf(memberOf(m_result, "planByDate"), date);
    if (planned.is_object()) {
        return PlanDay{std::string(textMember(planned, "from")), std::string(textMember(planned, "to")),
                       finiteNumber(memberOf(planned, "pauseMinutes")),
                       finiteNumber(memberOf(planned, "hours")), std::string(textMember(planned, "special"))};
    }
    // A result without the day's plan (an older snapshot): the timetable as it is now.
    if (auto slot = scheduleSlotForDate(*m_state, date)) {
        return PlanDay{slot->from, slot->to, static_cast<double>(slot->pauseMinutes), slot->hours,
                       slot->special};
    }
    // With no timetable slot only the hours are filled; the times and the special text stay empty.
    PlanDay none;
    none.hours = scheduleHoursForDate(*m_state, date);
    return none;
}

std::string MonthDisplay::planLabel(std::string_view date) const {
    PlanDay plan = planDay(date);
    // The label is the formatted hours, followed by " · " and the special text when there is one.
    std::string label = formatHours(plan.hours);
    if (!plan.special.empty()) {
        label += " · " + plan.special;
    }
    return label;
}

double MonthDisplay::actualHours(std::string_view date) const {
    auto found = m_creditedByDate.find(date);
    // A day without a credit counts as 0 hours.
    return found == m_creditedByDate.end() ? 0.0 : found->second;
}

double MonthDisplay::planDifference(std::string_view date) const {
    double difference = actualHours(date) - plannedHours(date);
    // Differences smaller than DISPLAY_ZERO_HOURS are shown as 0, so rounding remnants do not
    // appear as a deviation.
    return std::abs(difference) < DISPLAY_ZERO_HOURS ? 0.0 : difference;
}

DayKind MonthDisplay::dayKind(std::string_view date) const {
    // Weekend follows from the date alone; holiday and vacation come from the sets that index
    // chose.
    return DayKind{isWeekend(date), m_holidays.contains(date), m_vacations.contains(date)};
}

} // namespace taktwerk
