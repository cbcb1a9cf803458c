/*
 * Formats a system_clock time point as text in three ways: a UTC timestamp built from the chrono
 * calendar types, and a local date and a local time of day, which both go through
 * platform::toLocalTime into a std::tm and are printed with snprintf.
 */
#include "app/clock.h"

#include "calculations/platform/localTime.h"

#include <cstdio>
#include <ctime>

namespace taktwerk {

std::string isoTimestamp(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    auto milliseconds = time_point_cast<std::chrono::milliseconds>(time);
    // floor, not truncation, so that for times before 1970 the remainder after the day stays
    // non-negative and becomes a valid hh_mm_ss time of day.
    auto days = floor<std::chrono::days>(milliseconds);
    year_month_day date{days};
    hh_mm_ss clock{milliseconds - days};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return text;
}

std::string localIsoDate(std::chrono::system_clock::time_point time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    platform::toLocalTime(seconds, local);
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0, so a tm_year of 126 and a tm_mon of 8 print as
    // 2026-09.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

std::string localClockTime(std::chrono::system_clock::time_point time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    platform::toLocalTime(seconds, local);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

} // namespace taktwerk
