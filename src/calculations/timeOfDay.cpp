/*
 * Converts strict HH:MM texts to minutes of the day and back, and computes worked hours from a
 * time span and a break. It also derives the legal break that automaticPauseMinutes applies to a
 * span.
 */
#include "calculations/timeOfDay.h"

#include "calculations/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace taktwerk {

namespace {

constexpr int LAST_MINUTE_OF_DAY = 1439;

} // namespace

std::optional<int> timeToMinutes(std::string_view text) {
    // Only the exact five-character form passes: "7:30" and "24:00" fail, while "07:30" gives 450.
    if (text.size() != 5 || text[2] != ':') {
        return std::nullopt;
    }
    for (std::size_t i : {0, 1, 3, 4}) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
    }
    int hours = (text[0] - '0') * 10 + (text[1] - '0');   // [0, 99]
    int minutes = (text[3] - '0') * 10 + (text[4] - '0'); // [0, 99]
    if (hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    return hours * 60 + minutes;
}

std::string minutesToTime(double minutes) {
    double rounded = 0.0;
    if (std::isfinite(minutes)) {
        rounded = std::floor(minutes);
        // Example: 450.5 becomes 451, giving "07:31". NaN gives "00:00", 1500 is held to "23:59",
        // and -3 is held to "00:00".
        if (minutes - rounded >= 0.5) { // halves go upward
            rounded += 1.0;
        }
    }
    int clamped = static_cast<int>(std::clamp(rounded, 0.0, static_cast<double>(LAST_MINUTE_OF_DAY)));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", clamped / 60, clamped % 60);
    return text;
}

double minutesToHours(double minutes) {
    return minutes / 60.0;
}

double durationHours(std::string_view from, std::string_view to, const Json& pauseMinutes) {
    auto start = timeToMinutes(from);
    auto end = timeToMinutes(to);
    // A span ending before its start yields 0, and equal times give 0 minus the break, held at 0.
    // Example: 08:00 to 14:30 with pause 30 is 360 minutes, which is 6.0 hours.
    if (!start || !end || *end < *start) {
        return 0.0;
    }
    double worked = static_cast<double>(*end - *start) - nonNegativeNumber(pauseMinutes);
    return minutesToHours(std::max(0.0, worked));
}

std::string validTimeOrDefault(const Json& value, std::string_view fallback) {
    if (timeToMinutes(value)) {
        return value.get<std::string>();
    }
    return std::string(fallback);
}

int legalBreakMinutes(double workedMinutes) {
    // The thresholds are strict: 360 worked minutes need no break, 361 and 540 need 30, and 541
    // needs 45.
    if (workedMinutes > 540) {
        return 45;
    }
    if (workedMinutes > 360) {
        return 30;
    }
    return 0;
}

int automaticPauseMinutes(std::string_view from, std::string_view to) {
    auto start = timeToMinutes(from);
    auto end = timeToMinutes(to);
    if (!start || !end || *end <= *start) {
        return 0;
    }
    // Example: 07:50 to 15:30 is 460 minutes and gets a break of 30.
    return legalBreakMinutes(*end - *start);
}

} // namespace taktwerk
