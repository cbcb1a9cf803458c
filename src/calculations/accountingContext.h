// What one computation over an unchanged state record shares between the months it
// computes: the day-plan cache, each month's entries, and the vacation rule status
// every month's warnings ask for. Each is computed at most once, on first use, so
// the overview of thirteen months costs little more than its months. A context must
// not outlive the state record or see it change.
#pragma once

#include "calculations/dayPlanCache.h"
#include "calculations/entries.h"
#include "calculations/json.h"
#include "calculations/rules/vacationRules.h"
#include "calculations/schoolYearMonths.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace taktwerk {

// The month's entries among candidates that all carry the month's "YYYY-MM-" date
// prefix, in their order: those with a valid date, without "Schulassistenz" on a date
// with "Klassenfahrt" or "Übernachtung", sorted stably by date. This is what sorting
// the school year's entries into months gives for that month, without copying them.
EntryRefs selectMonthEntries(const EntryRefs& candidates);

class AccountingContext {
  public:
    explicit AccountingContext(const Json& state) : m_plan(state, PlanMemo::Shared) {}
    AccountingContext(const AccountingContext&) = delete;
    AccountingContext& operator=(const AccountingContext&) = delete;

    const Json& state() const { return m_plan.state(); }
    DayPlanCache& plan() { return m_plan; }

    // The month's list of normalizeEntriesForSchoolYear of the state, referred to in
    // place: every entry dated in the month, whatever list stores it, sorted stably by
    // date.
    EntryRefs monthEntries(const MonthMeta& month);

    // computeVacationRuleStatus of the state.
    const VacationRuleStatus& vacationStatus();

  private:
    // Passes once over every stored entry with its date; the first pass also collects
    // the entries the vacation rule reads, so that they need no pass of their own.
    template <typename Visit> void scanEntries(Visit visit);
    void indexEntries();

    DayPlanCache m_plan;
    std::optional<EntryRefs> m_vacationRuleEntries;
    bool m_indexed = false;
    int m_monthRequests = 0;
    std::unordered_map<std::string, EntryRefs> m_entriesByMonth; // by the date's "YYYY-MM-"
    std::optional<VacationRuleStatus> m_vacationStatus;
};

} // namespace taktwerk
