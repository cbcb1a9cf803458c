// Times of day (HH:MM), minutes since midnight, durations and the statutory break.
#pragma once

#include "calculations/json.h"
#include "calculations/recordAccess.h"

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace taktwerk {

// Minutes since midnight [0, 1439] for exactly two digits, a colon and two digits
// with hours 0-23 and minutes 0-59; nothing for anything else ("", 7:15, 24:00).
std::optional<int> timeToMinutes(std::string_view text);
template <std::same_as<Json> T> std::optional<int> timeToMinutes(const T& value) {
    return value.is_string() ? timeToMinutes(textOf(value)) : std::nullopt;
}

// HH:MM of the minutes, rounded to a whole number (halves upward) and held within
// [0, 1439]: -5 -> 00:00, 1500 -> 23:59, 434.5 -> 07:15.
std::string minutesToTime(double minutes);

// Minutes divided by 60, unrounded.
double minutesToHours(double minutes);

// 0 when either time is invalid or to is earlier than from; otherwise
// max(0, to - from - nonNegativeNumber(pauseMinutes)) minutes in hours.
double durationHours(std::string_view from, std::string_view to, const Json& pauseMinutes = Json());
template <std::same_as<Json> T>
double durationHours(const T& from, const T& to, const Json& pauseMinutes = Json()) {
    return durationHours(textOf(from), textOf(to), pauseMinutes);
}

// The value as text when it is a valid time, else the fallback.
std::string validTimeOrDefault(const Json& value, std::string_view fallback = "10:40");

// 45 when the worked minutes exceed 540, else 30 when they exceed 360, else 0.
int legalBreakMinutes(double workedMinutes);

// 0 when either time is invalid or to is not later than from; otherwise
// legalBreakMinutes(to - from).
int automaticPauseMinutes(std::string_view from, std::string_view to);
template <std::same_as<Json> T> int automaticPauseMinutes(const T& from, const T& to) {
    return automaticPauseMinutes(textOf(from), textOf(to));
}

} // namespace taktwerk
