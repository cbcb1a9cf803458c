#include "calculations/dateSet.h"

#include "calculations/dates.h"

#include <algorithm>

namespace taktwerk {

DateSet::DateSet(const Json& list) {
    if (list.is_array()) {
        m_dates.reserve(list.size());
        for (const Json& value : list) {
            if (isValidIsoDate(value)) {
                m_dates.push_back(value.get<std::string>());
            }
        }
    }
    std::sort(m_dates.begin(), m_dates.end());
    m_dates.erase(std::unique(m_dates.begin(), m_dates.end()), m_dates.end());
}

DateSet::DateSet(std::vector<std::string> dates) {
    std::erase_if(dates, [](const std::string& date) { return !isValidIsoDate(date); });
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    m_dates = std::move(dates);
}

bool DateSet::contains(std::string_view isoDate) const {
    return std::binary_search(m_dates.begin(), m_dates.end(), isoDate,
                              [](std::string_view a, std::string_view b) { return a < b; });
}

} // namespace taktwerk
