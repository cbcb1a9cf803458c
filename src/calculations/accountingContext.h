// What one computation over an unchanged state record shares between the months it
// computes: the day-plan cache, the school year's entries sorted into months, and
// the vacation rule status every month's warnings ask for. Each is computed at most
// once, on first use, so the overview of thirteen months costs little more than its
// months. A context must not outlive the state record or see it change.
#pragma once

#include "calculations/dayPlanCache.h"
#include "calculations/json.h"
#include "calculations/rules/vacationRules.h"

#include <optional>

namespace taktwerk {

class AccountingContext {
  public:
    explicit AccountingContext(const Json& state) : m_plan(state) {}
    AccountingContext(const AccountingContext&) = delete;
    AccountingContext& operator=(const AccountingContext&) = delete;

    const Json& state() const { return m_plan.state(); }
    DayPlanCache& plan() { return m_plan; }

    // normalizeEntriesForSchoolYear of the state.
    const Json& schoolYearEntries();

    // computeVacationRuleStatus of the state.
    const VacationRuleStatus& vacationStatus();

  private:
    DayPlanCache m_plan;
    std::optional<Json> m_entries;
    std::optional<VacationRuleStatus> m_vacationStatus;
};

} // namespace taktwerk
