// Memo of the per-date facts that accounting asks for again and again: the resolved
// timetable slot, its planned hours, work intervals and conflicts, holiday and
// vacation membership, the exclusion reason and whether a date counts for
// accounting.
//
// These facts depend on the state's calendar, contracts, profile and timetable, but
// never on its entries or month settings. A shared memo is therefore keyed by the
// exact text of every other member of the state: as long as only entries, month
// settings or acknowledgements change (the usual edit), later computations reuse the
// facts; any other change gives a new key. Every answer is exactly what the
// underlying operation gives for the record.
#pragma once

#include "calculations/intervals.h"
#include "calculations/json.h"
#include "calculations/schedule.h"
#include "calculations/schoolYearMonths.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// Whether a cache keeps its facts to itself (one short computation) or shares them
// with later computations over a state with the same calendar, contracts and timetable.
enum class PlanMemo { Local, Shared };

class DayPlanCache {
  public:
    explicit DayPlanCache(const Json& state, PlanMemo memo = PlanMemo::Local);
    ~DayPlanCache();
    DayPlanCache(const DayPlanCache&) = delete;
    DayPlanCache& operator=(const DayPlanCache&) = delete;

    const Json& state() const { return m_state; }

    // For a shared memo, the exact text of every state member the facts depend on
    // (everything but entries, month settings, acknowledgements and archives); for a
    // local one "". Other memos of derived results may extend it.
    // Computed on first use, like the shared facts themselves, so that a computation
    // that asks for no per-date fact (a closed month's snapshot) does not pay for it.
    const std::string& memoKey();

    // scheduleSlotForDate of the date.
    const std::optional<ResolvedSlot>& slot(std::string_view isoDate);
    // scheduleHoursForDate of the date.
    double plannedHours(std::string_view isoDate);
    // scheduleWorkIntervalsForDate of the date: the slot's child slots widened by
    // their lead and lag, merged.
    const Intervals& workIntervals(std::string_view isoDate);
    // scheduleConflictsForDate of the date.
    const std::vector<ScheduleConflict>& conflicts(std::string_view isoDate);
    // entryAccountingExclusionReason of the date.
    const std::string& exclusionReason(std::string_view isoDate);

    // The date is in the state's `holidays` / `vacations` list.
    bool isHoliday(std::string_view isoDate);
    bool isVacationDay(std::string_view isoDate);

    // The accounting-date test of single dates (see entries.h).
    bool isAccountingDate(std::string_view isoDate);

    // getAccountingDates of the month (all its dates).
    const std::vector<std::string>& accountingDates(const MonthMeta& month);

    struct FactStore;

  private:
    // The store's holiday and vacation sets, read from the state on first use.
    const FactStore& calendarSets();
    FactStore& store();

    const Json& m_state;
    PlanMemo m_memo;
    std::optional<std::string> m_memoKey;
    std::shared_ptr<FactStore> m_store;
};

} // namespace taktwerk
