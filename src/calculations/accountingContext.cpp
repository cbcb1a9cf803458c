#include "calculations/accountingContext.h"

#include "calculations/recordAccess.h"

#include <cstdio>

namespace taktwerk {

void AccountingContext::indexEntries() {
    if (m_indexed) {
        return;
    }
    m_indexed = true;
    const Json& entries = memberOf(state(), "entries");
    if (!entries.is_object()) {
        return;
    }
    for (const auto& [key, list] : entries.items()) {
        for (const Json* entry : entryRefs(list)) {
            std::string_view date = textMember(*entry, "date");
            if (date.size() >= 8) {
                m_entriesByMonth[std::string(date.substr(0, 8))].push_back(entry);
            }
        }
    }
}

Json AccountingContext::monthEntries(const MonthMeta& month) {
    // Only entries whose date text starts with the month's "YYYY-MM-" can belong to
    // it; handing just those to the normalisation gives the same list without
    // copying the rest of the school year.
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%04d-%02d-", month.year % 10000, month.month % 100);
    Json candidates = Json::array();
    if (++m_monthRequests == 1) {
        // A single month: one pass for its prefix is cheaper than indexing the year.
        const Json& entries = memberOf(state(), "entries");
        if (entries.is_object()) {
            for (const auto& [key, list] : entries.items()) {
                for (const Json* entry : entryRefs(list)) {
                    if (textMember(*entry, "date").starts_with(prefix)) {
                        candidates.push_back(*entry);
                    }
                }
            }
        }
    } else {
        indexEntries();
        auto found = m_entriesByMonth.find(prefix);
        if (found != m_entriesByMonth.end()) {
            for (const Json* entry : found->second) {
                candidates.push_back(*entry);
            }
        }
    }
    Json wrapped = Json::object();
    wrapped[month.key] = std::move(candidates);
    Json normalized = normalizeEntriesForSchoolYear(state(), wrapped);
    auto list = normalized.find(month.key);
    if (list == normalized.end() || !list->is_array()) {
        return Json::array();
    }
    return std::move(*list);
}

const VacationRuleStatus& AccountingContext::vacationStatus() {
    if (!m_vacationStatus) {
        m_vacationStatus = computeVacationRuleStatus(m_plan);
    }
    return *m_vacationStatus;
}

} // namespace taktwerk
