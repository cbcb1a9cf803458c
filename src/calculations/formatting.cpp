#include "calculations/formatting.h"

#include "calculations/dates.h"
#include "calculations/numbers.h"

#include <cmath>
#include <cstdio>

namespace taktwerk {

std::string formatHours(double hours) {
    double rounded = round2(hours);
    // Work in whole hundredths so that the digits are exact.
    long long hundredths = std::llround(std::fabs(rounded) * 100.0);
    std::string integer = std::to_string(hundredths / 100);
    std::string grouped;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0) {
            grouped += '.';
        }
        grouped += integer[i];
    }
    char fraction[4];
    std::snprintf(fraction, sizeof fraction, "%02lld", hundredths % 100);
    std::string text = rounded < 0 ? "-" : "";
    return text + grouped + "," + fraction + " h";
}

std::string formatDate(std::string_view isoDate) {
    auto day = parseIsoDate(isoDate);
    if (!day) {
        return std::string(isoDate);
    }
    std::chrono::year_month_day date{*day};
    return std::to_string(static_cast<unsigned>(date.day())) + "." +
           std::to_string(static_cast<unsigned>(date.month())) + "." +
           std::to_string(static_cast<int>(date.year()));
}

} // namespace taktwerk
