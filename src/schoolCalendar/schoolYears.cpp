/*
 * Builds the range of selectable school start years and repairs a stored list of enabled years
 * into sorted, distinct, in-range integers. When nothing valid is left, it falls back to the first
 * year.
 */
#include "schoolCalendar/schoolYears.h"

#include "calculations/numbers.h"
#include "calculations/recordAccess.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace taktwerk {

std::vector<int> configurableSchoolYears() {
    std::vector<int> years;
    for (int year = MIN_SCHOOL_YEAR; year <= MAX_SCHOOL_YEAR; ++year) {
        years.push_back(year);
    }
    return years;
}

std::vector<int> defaultEnabledSchoolYears() {
    return {MIN_SCHOOL_YEAR};
}

std::vector<int> normalizeEnabledSchoolYears(const Json& values) {
    std::vector<int> years;
    if (values.is_array()) {
        for (const Json& value : values) {
            // The NaN fallback fails every comparison below, so an unreadable value is dropped.
            // The floor test drops fractions such as 2027.5.
            double year = finiteNumber(value, std::numeric_limits<double>::quiet_NaN());
            if (year >= MIN_SCHOOL_YEAR && year <= MAX_SCHOOL_YEAR && year == std::floor(year)) {
                years.push_back(static_cast<int>(year));
            }
        }
    }
    // std::unique removes only adjacent repeats, so the sort must come first: [2030, 2027, 2030]
    // becomes [2027, 2030].
    std::sort(years.begin(), years.end());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    return years.empty() ? defaultEnabledSchoolYears() : years;
}

std::vector<int> supportedSchoolYears(const Json& state) {
    return normalizeEnabledSchoolYears(memberOf(state, "enabledSchoolYears"));
}

} // namespace taktwerk
