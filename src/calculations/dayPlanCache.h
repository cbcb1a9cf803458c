// Memo of the per-date facts that one accounting computation asks for again and
// again: the resolved timetable slot, its planned hours and work intervals, holiday
// and vacation membership, and whether a date counts for accounting.
//
// A cache lives only as long as one computation over one unchanged state record
// (a month, the overview, the warnings of a school year), so every answer is exactly
// what the underlying operation gives for that record; it never outlives the record.
#pragma once

#include "calculations/intervals.h"
#include "calculations/json.h"
#include "calculations/schedule.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace taktwerk {

class DayPlanCache {
  public:
    explicit DayPlanCache(const Json& state) : m_state(state) {}
    DayPlanCache(const DayPlanCache&) = delete;
    DayPlanCache& operator=(const DayPlanCache&) = delete;

    const Json& state() const { return m_state; }

    // scheduleSlotForDate of the date.
    const std::optional<ResolvedSlot>& slot(std::string_view isoDate);
    // scheduleHoursForDate of the date.
    double plannedHours(std::string_view isoDate);
    // scheduleWorkIntervalsForDate of the date: the slot's child slots widened by
    // their lead and lag, merged.
    const Intervals& workIntervals(std::string_view isoDate);
    // scheduleConflictsForDate of the date.
    std::vector<ScheduleConflict> conflicts(std::string_view isoDate);
    // entryAccountingExclusionReason of the date.
    const std::string& exclusionReason(std::string_view isoDate);

    // The date is in the state's `holidays` / `vacations` list.
    bool isHoliday(std::string_view isoDate);
    bool isVacationDay(std::string_view isoDate);

    // The accounting-date test of single dates (see entries.h).
    bool isAccountingDate(std::string_view isoDate);

  private:
    struct DayFacts {
        bool slotKnown = false;
        std::optional<ResolvedSlot> slot;
        bool intervalsKnown = false;
        Intervals intervals;
        std::optional<bool> accounting;
        std::optional<std::string> exclusionReason;
    };

    DayFacts& facts(std::string_view isoDate);
    void loadCalendarSets();

    const Json& m_state;
    std::unordered_map<std::string, DayFacts> m_days;
    bool m_calendarLoaded = false;
    std::unordered_set<std::string> m_holidays;
    std::unordered_set<std::string> m_vacations;
};

} // namespace taktwerk
