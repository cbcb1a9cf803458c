/*
 * Turns hours and ISO dates into German display text. Hours are rounded to two places and printed,
 * then rebuilt from their integer and decimal digits with grouping stops and a decimal comma.
 * Dates that parse become day.month.year without padding; other dates pass through unchanged.
 */
#include "calculations/formatting.h"

#include "calculations/dates.h"
#include "calculations/numbers.h"

#include <cmath>
#include <cstdio>

namespace taktwerk {

std::string formatHours(double hours) {
    double rounded = round2(hours);
    // round2 leaves at most two decimals, so printing with two decimals is exact
    // for the digits shown; this also holds for magnitudes beyond 64-bit integers.
    char digits[400];
    // Only the magnitude is printed, so the sign is taken from rounded alone; -0.004 rounds to
    // zero, is not below zero and prints as 0,00 h without a minus.
    std::snprintf(digits, sizeof digits, "%.2f", std::fabs(rounded));
    std::string_view text(digits);
    std::size_t point = text.find('.');
    std::string_view integer = text.substr(0, point);
    std::string result = rounded < 0 ? "-" : "";
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // A stop goes before each digit that has a multiple of three digits left: for "2500" it
        // goes before index 1, where three digits remain, giving 2.500.
        if (i > 0 && (integer.size() - i) % 3 == 0) {
            result += '.';
        }
        result += integer[i];
    }
    result += ',';
    result += text.substr(point + 1);
    return result + " h";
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

std::string joinDisplayDates(const std::vector<std::string>& isoDates) {
    std::string text;
    for (const std::string& date : isoDates) {
        if (!text.empty()) {
            text += ", ";
        }
        text += formatDate(date);
    }
    return text;
}

} // namespace taktwerk
