#include "calculations/accountingContext.h"

#include "calculations/schoolYearMonths.h"

namespace taktwerk {

const Json& AccountingContext::schoolYearEntries() {
    if (!m_entries) {
        m_entries = normalizeEntriesForSchoolYear(state());
    }
    return *m_entries;
}

const VacationRuleStatus& AccountingContext::vacationStatus() {
    if (!m_vacationStatus) {
        m_vacationStatus = computeVacationRuleStatus(m_plan, schoolYearEntries());
    }
    return *m_vacationStatus;
}

} // namespace taktwerk
