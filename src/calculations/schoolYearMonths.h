// The thirteen accounting months of a school year (August of the start year to
// August of the next) and the sorting of entries into them.
#pragma once

#include "calculations/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// A row of MONTH_SEQUENCE with the calendar year it has in a given school year.
struct MonthMeta {
    std::string key;    // "august" ... "august2"
    std::string label;  // "August", "März", ...
    int month = 8;      // [1, 12]
    int yearOffset = 0; // [0, 1]
    int year = 0;       // schoolYearStart + yearOffset
};

// The start year of the school year containing the date: the date's year for
// months 8-12, else the year before; 0 for an invalid date.
int schoolYearStartForDate(std::string_view isoDate);

// The month meta of the key in the state's school year; an unknown key gives "august".
MonthMeta getMonthMeta(const Json& state, std::string_view monthKey);

// All ISO dates of a calendar month, ascending; empty for a month outside [1, 12].
std::vector<std::string> getMonthDates(int year, int month);

// The month key of the state's school year whose calendar year and month equal the
// date's; nothing for an invalid date or a date outside the thirteen months.
std::optional<std::string> monthKeyForEntryDate(const Json& state, std::string_view isoDate);

// True when the date lies in Y-08-01 .. (Y+1)-08-31 of the state's school year.
bool isWithinSchoolYear(const Json& state, std::string_view isoDate);

// "Klassenfahrt" or "Übernachtung": an entry of these kinds replaces the school
// assistance of its date.
bool isClassTripDayMarker(std::string_view assignment);

// A new entries map (month key -> list) built from every list of the given map:
// entries with an invalid date or a date outside the school year are dropped, each
// entry goes to the month of its date, "Schulassistenz" entries on a date with a
// "Klassenfahrt" or "Übernachtung" entry are removed, each list is sorted stably by
// date, and only months with entries appear (in MONTH_SEQUENCE order).
Json normalizeEntriesForSchoolYear(const Json& state, const Json& entries);
Json normalizeEntriesForSchoolYear(const Json& state); // of the state's `entries`

} // namespace taktwerk
