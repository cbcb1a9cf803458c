// A set of ISO dates read from a stored list (vacations, holidays) for fast
// membership tests. Entries that are no valid ISO date are ignored. Each date is
// parsed once; lists that are already sorted (the usual case) are not sorted again.
#pragma once

#include "calculations/json.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

class DateSet {
  public:
    DateSet() = default;
    explicit DateSet(const Json& list);
    explicit DateSet(std::vector<std::string> dates);

    bool contains(std::string_view isoDate) const;
    // Distinct valid dates, ascending.
    const std::vector<std::string>& dates() const { return m_dates; }
    // The same dates as calendar days, in the same order.
    const std::vector<std::chrono::sys_days>& days() const { return m_days; }
    bool empty() const { return m_dates.empty(); }

  private:
    void sortAndDeduplicate();

    std::vector<std::string> m_dates;
    std::vector<std::chrono::sys_days> m_days;
};

} // namespace taktwerk
