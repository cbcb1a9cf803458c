// Calendar dates as ISO text (YYYY-MM-DD) and the arithmetic on them.
//
// All arithmetic runs on proleptic Gregorian calendar days (std::chrono::sys_days);
// no time of day, time zone or daylight saving ever enters it. ISO dates of the
// fixed ten-character form compare chronologically as plain text.
#pragma once

#include "calculations/json.h"
#include "calculations/recordAccess.h"

#include <chrono>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace taktwerk {

// The calendar day of a valid ISO date (four-digit year >= 100); nothing otherwise.
std::optional<std::chrono::sys_days> parseIsoDate(std::string_view text);

// The ISO date of a calendar date; years outside [0, 9999] give "".
std::string toIsoDate(std::chrono::year_month_day date);
std::string toIsoDate(std::chrono::sys_days day);

// The ISO date of the user's local calendar day at the given moment (today).
// The only place where local time enters the engine.
std::string toLocalIsoDate(std::chrono::system_clock::time_point now);

// True only for a text of four, two and two digits separated by hyphens that names
// an existing calendar day; years below 100 are rejected.
bool isValidIsoDate(std::string_view text);
template <std::same_as<Json> T> bool isValidIsoDate(const T& value) {
    return value.is_string() && isValidIsoDate(textOf(value));
}

// The date moved by the given number of days; "" for an invalid date.
std::string addDays(std::string_view isoDate, int days);

// Weekday number, 0 = Sunday ... 6 = Saturday; -1 for an invalid date.
int weekdayNumber(std::string_view isoDate);

// "So", "Mo", "Di", "Mi", "Do", "Fr" or "Sa"; "" for an invalid date.
std::string weekdayLabel(std::string_view isoDate);

// True on Saturday and Sunday.
bool isWeekend(std::string_view isoDate);

// The ISO 8601 week number [1, 53]; 0 for an invalid date.
int isoWeekNumber(std::string_view isoDate);

// Whole days from left to right (negative when right is earlier); 0 when either
// date is invalid.
int daysBetween(std::string_view left, std::string_view right);

// Number of days in a calendar month [28, 31]; 0 for a month outside [1, 12].
int daysInMonth(int year, int month);

} // namespace taktwerk
