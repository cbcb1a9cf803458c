#include "calculations/accountingContext.h"

#include "calculations/dates.h"
#include "calculations/recordAccess.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace taktwerk {

EntryRefs selectMonthEntries(const EntryRefs& candidates) {
    EntryRefs month;
    std::set<std::string_view> classTripDates;
    for (const Json* entry : candidates) {
        std::string_view date = textMember(*entry, "date");
        if (!isValidIsoDate(date)) {
            continue;
        }
        std::string_view assignment = textMember(*entry, "assignment");
        if (assignment == "Klassenfahrt" || assignment == "Übernachtung") {
            classTripDates.insert(date);
        }
        month.push_back(entry);
    }
    // A class trip or overnight stay replaces the day's school assistance.
    std::erase_if(month, [&](const Json* entry) {
        return textMember(*entry, "assignment") == "Schulassistenz" &&
               classTripDates.contains(textMember(*entry, "date"));
    });
    std::stable_sort(month.begin(), month.end(), [](const Json* left, const Json* right) {
        return textMember(*left, "date") < textMember(*right, "date");
    });
    return month;
}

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

EntryRefs AccountingContext::monthEntries(const MonthMeta& month) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%04d-%02d-", month.year % 10000, month.month % 100);
    EntryRefs candidates;
    if (++m_monthRequests == 1) {
        // A single month: one pass for its prefix is cheaper than indexing the year.
        const Json& entries = memberOf(state(), "entries");
        if (entries.is_object()) {
            for (const auto& [key, list] : entries.items()) {
                for (const Json* entry : entryRefs(list)) {
                    if (textMember(*entry, "date").starts_with(prefix)) {
                        candidates.push_back(entry);
                    }
                }
            }
        }
    } else {
        indexEntries();
        auto found = m_entriesByMonth.find(prefix);
        if (found != m_entriesByMonth.end()) {
            candidates = found->second;
        }
    }
    return selectMonthEntries(candidates);
}

const VacationRuleStatus& AccountingContext::vacationStatus() {
    if (!m_vacationStatus) {
        m_vacationStatus = computeVacationRuleStatus(m_plan);
    }
    return *m_vacationStatus;
}

} // namespace taktwerk
