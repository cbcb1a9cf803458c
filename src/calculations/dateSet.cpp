/*
 * Holds parallel vectors of ISO texts and parsed days, which either constructor fills and then
 * sorts and deduplicates together. For valid ten-character dates, day order and text order agree,
 * which lets contains binary-search the text.
 */
#include "calculations/dateSet.h"

#include "calculations/dates.h"

#include <algorithm>
#include <numeric>

namespace taktwerk {

DateSet::DateSet(const Json& list) {
    if (list.is_array()) {
        m_dates.reserve(list.size());
        m_days.reserve(list.size());
        for (const Json& value : list) {
            // Elements that are not strings are skipped without notice.
            if (!value.is_string()) {
                continue;
            }
            const std::string& text = value.get_ref<const std::string&>();
            if (auto day = parseIsoDate(text)) {
                m_dates.push_back(text);
                m_days.push_back(*day);
            }
        }
    }
    sortAndDeduplicate();
}

DateSet::DateSet(std::vector<std::string> dates) {
    m_dates.reserve(dates.size());
    m_days.reserve(dates.size());
    for (std::string& text : dates) {
        if (auto day = parseIsoDate(text)) {
            // The argument is consumed: valid texts are moved out of it.
            m_dates.push_back(std::move(text));
            m_days.push_back(*day);
        }
    }
    sortAndDeduplicate();
}

void DateSet::sortAndDeduplicate() {
    // std::greater_equal finds the first pair that is not strictly increasing, so both disorder
    // and duplicates leave the fast path.
    bool strictlyAscending =
        std::adjacent_find(m_days.begin(), m_days.end(), std::greater_equal<>()) == m_days.end();
    if (strictlyAscending) {
        return;
    }
    std::vector<std::size_t> order(m_days.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable ordering keeps the first occurrence of each duplicated day, and the loop below skips
    // the later ones.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return m_days[a] < m_days[b]; });
    std::vector<std::string> dates;
    std::vector<std::chrono::sys_days> days;
    for (std::size_t index : order) {
        if (!days.empty() && days.back() == m_days[index]) {
            continue;
        }
        dates.push_back(std::move(m_dates[index]));
        days.push_back(m_days[index]);
    }
    m_dates = std::move(dates);
    m_days = std::move(days);
}

bool DateSet::contains(std::string_view isoDate) const {
    // This relies on text order matching day order, which the fixed form enforced by parseIsoDate
    // guarantees.
    return std::binary_search(m_dates.begin(), m_dates.end(), isoDate,
                              [](std::string_view a, std::string_view b) { return a < b; });
}

} // namespace taktwerk
