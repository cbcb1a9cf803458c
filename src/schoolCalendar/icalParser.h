// Parsing an iCalendar (RFC 5545) text into the vacation days of the school years
// 2026/2027 to 2040/2041. Only events whose SUMMARY or CATEGORIES name them as
// vacations (a whole word like "Herbstferien") are taken; the rest is ignored.
// Parsing never fails and works on the whole text in memory.
#pragma once

#include "calculations/json.h"
#include "schoolCalendar/vacationCompleteness.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// A parsed property line of an event.
struct CalendarLine {
    std::vector<std::string> parameters; // upper-cased, without the property name
    std::string value;                   // after the first colon, trimmed
};

// Removes every line break (CR LF or LF) followed by a space or tab, with that one
// space or tab.
std::string unfoldICalText(std::string_view text);

// The first line of the event whose upper-cased text begins with the name; nothing
// when there is none or it has no colon.
std::optional<CalendarLine> calendarLine(std::string_view eventText, std::string_view name);

// True when SUMMARY and CATEGORIES, joined and lower-cased, contain a vacation word
// as a whole word.
bool isVacationEvent(std::string_view eventText);

// The date of the first eight characters YYYYMMDD of a value as ISO date; nothing
// when they do not form a valid date.
std::optional<std::string> parseIcalDate(std::string_view value);

// The inclusive last day of an event (see the DTEND rules in the .cpp).
std::string inclusiveIcalEndDate(std::string_view start, std::string_view end, const CalendarLine* endLine);

struct YearCalendar {
    int year = 0;
    std::vector<std::string> dates;    // distinct, ascending
    std::vector<VacationBlock> blocks; // accepted events reaching into the window, event order
    VacationCompleteness completeness;
};

struct ICalParseResult {
    std::vector<YearCalendar> yearCalendars; // years 2026-2040 with at least one date
    std::vector<std::string> dates;          // union of the complete years' dates
    std::vector<int> schoolYears;            // years of the complete calendars
    int eventCount = 0;
    int vacationEventCount = 0;
    int ignoredEventCount = 0;
};

// Members yearCalendars [{year, dates, blocks, complete, missingGroups, groups}],
// dates, schoolYears, eventCount, vacationEventCount, ignoredEventCount.
Json toJson(const ICalParseResult& result);

ICalParseResult parseVacationICal(std::string_view text);

} // namespace taktwerk
