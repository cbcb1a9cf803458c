/*
 * Implements the lazy sharing of AccountingContext. Entries are referred to in place by pointers
 * into the state record, and the index by month prefix is built only once a second month is
 * requested. The first scan also collects the entries the vacation rule needs, which
 * vacationStatus uses when it first computes the status.
 */
#include "calculations/accountingContext.h"

#include "calculations/dates.h"
#include "calculations/recordAccess.h"
#include "calculations/schoolYearMonths.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

namespace taktwerk {

EntryRefs selectMonthEntries(const EntryRefs& candidates) {
    struct Dated {
        std::string_view date;
        std::string_view assignment;
        const Json* entry;
    };
    std::vector<Dated> dated;
    dated.reserve(candidates.size());
    std::set<std::string_view> classTripDates;
    for (const Json* entry : candidates) {
        std::string_view date = textMember(*entry, "date");
        // Entries without a valid ISO date are left out before the class-trip check.
        if (!isValidIsoDate(date)) {
            continue;
        }
        std::string_view assignment = textMember(*entry, "assignment");
        if (isClassTripDayMarker(assignment)) {
            classTripDates.insert(date);
        }
        dated.push_back({date, assignment, entry});
    }
    // A class trip or overnight stay replaces the day's school assistance.
    if (!classTripDates.empty()) {
        std::erase_if(dated, [&](const Dated& item) {
            return item.assignment == "Schulassistenz" && classTripDates.contains(item.date);
        });
    }
    // The dates are read once; the order is the same stable order by date.
    if (!std::is_sorted(dated.begin(), dated.end(),
                        [](const Dated& left, const Dated& right) { return left.date < right.date; })) {
        std::stable_sort(dated.begin(), dated.end(),
                         [](const Dated& left, const Dated& right) { return left.date < right.date; });
    }
    EntryRefs month;
    month.reserve(dated.size());
    for (const Dated& item : dated) {
        month.push_back(item.entry);
    }
    return month;
}

template <typename Visit> void AccountingContext::scanEntries(Visit visit) {
    // Only the first scan collects; later scans find m_vacationRuleEntries set and only visit.
    const bool collect = !m_vacationRuleEntries;
    std::optional<VacationRuleEntryFilter> filter;
    if (collect) {
        m_vacationRuleEntries.emplace();
        filter.emplace(state());
    }
    const Json& entries = memberOf(state(), "entries");
    // Without an "entries" object nothing is visited, but the vacation list is already set, empty.
    if (!entries.is_object()) {
        return;
    }
    // The lists and their entries in stored order, as every pass over the entries
    // visits them.
    for (const auto& member : entries.get_ref<const Json::object_t&>()) {
        const Json& list = member.second;
        if (!list.is_array()) {
            continue;
        }
        for (const Json& entry : list) {
            std::string_view date = textMember(entry, "date");
            if (collect && filter->accepts(date, textMember(entry, "assignment"))) {
                m_vacationRuleEntries->push_back(&entry);
            }
            visit(&entry, date);
        }
    }
}

void AccountingContext::indexEntries() {
    if (m_indexed) {
        return;
    }
    m_indexed = true;
    scanEntries([this](const Json* entry, std::string_view date) {
        // Dates shorter than eight characters cannot form a "YYYY-MM-" key. Keys are not validated
        // here; selectMonthEntries drops invalid dates later.
        if (date.size() >= 8) {
            m_entriesByMonth[std::string(date.substr(0, 8))].push_back(entry);
        }
    });
}

EntryRefs AccountingContext::monthEntries(const MonthMeta& month) {
    char prefix[16];
    // The modulos keep the fields to four and two digits, e.g. year 2026, month 3 gives
    // "2026-03-".
    std::snprintf(prefix, sizeof prefix, "%04d-%02d-", month.year % 10000, month.month % 100);
    EntryRefs candidates;
    // The counter only grows, so every request after the first uses the index.
    if (++m_monthRequests == 1) {
        // A single month: one pass for its prefix is cheaper than indexing the year.
        const std::string_view wanted(prefix);
        scanEntries([&](const Json* entry, std::string_view date) {
            if (date.starts_with(wanted)) {
                candidates.push_back(entry);
            }
        });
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
        // If no scan has run yet, an empty visit runs the first scan so that the rule's entries
        // get collected.
        if (!m_vacationRuleEntries) {
            scanEntries([](const Json*, std::string_view) {});
        }
        m_vacationStatus = computeVacationRuleStatus(m_plan, *m_vacationRuleEntries);
    }
    return *m_vacationStatus;
}

} // namespace taktwerk
