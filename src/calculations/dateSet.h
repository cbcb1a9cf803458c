// A set of ISO dates read from a stored list (vacations, holidays) for fast
// membership tests. Entries that are no valid ISO date are ignored.
#pragma once

#include "calculations/json.h"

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
    bool empty() const { return m_dates.empty(); }

  private:
    std::vector<std::string> m_dates;
};

} // namespace taktwerk
