#include "calculations/accountingContext.h"

#include "calculations/recordAccess.h"

#include <cstdio>

namespace taktwerk {

const Json& AccountingContext::monthEntries(const MonthMeta& month) {
    auto found = m_monthEntries.find(month.key);
    if (found != m_monthEntries.end()) {
        return found->second;
    }
    // Only entries whose date text starts with the month's "YYYY-MM-" can belong to
    // it; handing just those to the normalisation gives the same list without
    // copying the rest of the school year.
    char prefix[9];
    std::snprintf(prefix, sizeof prefix, "%04d-%02d-", month.year % 10000, month.month % 100);
    Json candidates = Json::array();
    const Json& entries = memberOf(state(), "entries");
    if (entries.is_object()) {
        for (const auto& [key, list] : entries.items()) {
            if (!list.is_array()) {
                continue;
            }
            for (const Json& entry : list) {
                if (textMember(entry, "date").starts_with(prefix)) {
                    candidates.push_back(entry);
                }
            }
        }
    }
    Json wrapped = Json::object();
    wrapped[month.key] = std::move(candidates);
    Json normalized = normalizeEntriesForSchoolYear(state(), wrapped);
    Json list = listMember(normalized, month.key);
    return m_monthEntries.emplace(month.key, std::move(list)).first->second;
}

const VacationRuleStatus& AccountingContext::vacationStatus() {
    if (!m_vacationStatus) {
        m_vacationStatus = computeVacationRuleStatus(m_plan);
    }
    return *m_vacationStatus;
}

} // namespace taktwerk
