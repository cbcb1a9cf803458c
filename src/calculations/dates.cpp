/*
 * Parses and formats ISO date text and computes weekdays, ISO weeks, day differences and month
 * lengths with std::chrono. Every function that reads a date text goes through parseIsoDate, so
 * one validity rule applies throughout. Invalid input gives a neutral result (nullopt, "", -1 or
 * 0) rather than an exception.
 */
#include "calculations/dates.h"

#include "calculations/platform/localTime.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace taktwerk {

namespace {

using namespace std::chrono;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// No checks are made here: callers must already have confirmed the digits and the bounds.
int digitsValue(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

constexpr std::array<const char*, 7> WEEKDAY_LABELS{"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};

} // namespace

std::optional<sys_days> parseIsoDate(std::string_view text) {
    // The length and hyphen checks come first, which keeps the indexing below in range.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isDigit(text[i])) {
            return std::nullopt;
        }
    }
    int yearValue = digitsValue(text, 0, 4); // [0, 9999]
    // For example, 0099-01-01 is rejected.
    if (yearValue < 100) {
        return std::nullopt;
    }
    year_month_day date{year{yearValue}, month{static_cast<unsigned>(digitsValue(text, 5, 2))},
                        day{static_cast<unsigned>(digitsValue(text, 8, 2))}};
    // ok() rejects month 13 and days such as 2023-02-29.
    if (!date.ok()) {
        return std::nullopt;
    }
    return sys_days{date};
}

std::string toIsoDate(year_month_day date) {
    int yearValue = static_cast<int>(date.year());
    // Limiting the year to [0, 9999] keeps the output at exactly four year digits.
    if (!date.ok() || yearValue < 0 || yearValue > 9999) {
        return "";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", yearValue, static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()));
    return text;
}

std::string toIsoDate(sys_days day) {
    return toIsoDate(year_month_day{day});
}

std::string toLocalIsoDate(system_clock::time_point now) {
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    // If local conversion fails, the UTC calendar day of the moment is used instead.
    if (!platform::toLocalTime(seconds, local)) {
        return toIsoDate(floor<days>(now));
    }
    // tm_year counts from 1900 and tm_mon from 0.
    return toIsoDate(year_month_day{year{local.tm_year + 1900},
                                    month{static_cast<unsigned>(local.tm_mon + 1)},
                                    day{static_cast<unsigned>(local.tm_mday)}});
}

bool isValidIsoDate(std::string_view text) {
    return parseIsoDate(text).has_value();
}

std::string addDays(std::string_view isoDate, int count) {
    auto date = parseIsoDate(isoDate);
    if (!date) {
        return "";
    }
    // The result is "" if the move leaves the years [0, 9999].
    return toIsoDate(*date + days{count});
}

int weekdayNumber(std::string_view isoDate) {
    auto date = parseIsoDate(isoDate);
    if (!date) {
        return -1;
    }
    return static_cast<int>(weekday{*date}.c_encoding()); // [0, 6], 0 = Sunday
}

std::string weekdayLabel(std::string_view isoDate) {
    int number = weekdayNumber(isoDate);
    return number < 0 ? std::string() : WEEKDAY_LABELS[static_cast<std::size_t>(number)];
}

bool isWeekend(std::string_view isoDate) {
    int number = weekdayNumber(isoDate);
    return number == 0 || number == 6;
}

int isoWeekNumber(std::string_view isoDate) {
    auto date = parseIsoDate(isoDate);
    if (!date) {
        return 0;
    }
    int isoWeekday = static_cast<int>(weekday{*date}.iso_encoding()); // [1, 7], 1 = Monday
    // The ISO week belongs to the year of its Thursday. For example, 2021-01-01 is a Friday (5),
    // so its Thursday is 2020-12-31, day 366, and (366 + 6) / 7 = 53.
    sys_days thursday = *date + days{4 - isoWeekday};
    year_month_day thursdayDate{thursday};
    sys_days januaryFirst{thursdayDate.year() / January / 1};
    int dayOfYear = static_cast<int>((thursday - januaryFirst).count()) + 1; // [1, 366]
    return (dayOfYear + 6) / 7;
}

int daysBetween(std::string_view left, std::string_view right) {
    auto from = parseIsoDate(left);
    auto to = parseIsoDate(right);
    if (!from || !to) {
        return 0;
    }
    // Positive when right is later than left.
    return static_cast<int>((*to - *from).count());
}

int daysInMonth(int yearValue, int monthValue) {
    if (monthValue < 1 || monthValue > 12) {
        return 0;
    }
    // The last-day calculation handles leap years: 2024 and month 2 give 29.
    year_month_day_last last{year{yearValue} / month{static_cast<unsigned>(monthValue)} / std::chrono::last};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

} // namespace taktwerk
