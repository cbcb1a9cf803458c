// What an iCal file brings to the vacation calendar settings: the checks of an
// import before anything is stored, and the years for which the user is asked
// whether an earlier import is replaced. The stored import itself is made by the
// state layer; this file only decides.
//
// Example: a file with complete calendars for 2031/2032 and 2032/2033 gives both
// years as usable; a file that covers only 2027/2028 (built in) is refused with
// the built-in message.
#pragma once

#include "calculations/json.h"
#include "schoolCalendar/icalParser.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// The largest iCal file the import reads: 10 MiB.
inline constexpr std::size_t MAX_ICAL_IMPORT_BYTES = 10 * 1024 * 1024;

// The fallback message of a failed import without a message of its own.
inline constexpr std::string_view ICAL_IMPORT_FAILED_MESSAGE = "Ferien-iCal konnte nicht importiert werden";

// The refusal of a file larger than MAX_ICAL_IMPORT_BYTES, naming the limit in MiB.
std::string oversizedIcalMessage();

// The outcome of reading a file: either a failure message, or the usable year
// calendars (complete calendars of years without built-in calendar), ascending.
struct VacationIcalPlan {
    std::string failure; // empty when the file is usable
    std::vector<YearCalendar> usable;
};

// Parses the text and applies the import's refusals in order: no vacation event,
// only built-in years complete, no complete calendar at all (naming the missing
// groups of the earliest school year the file touches: that of its earliest day).
VacationIcalPlan planVacationIcalImport(std::string_view text);

// True when the list holds exactly these texts in this order.
bool sameStringArray(const Json& list, const std::vector<std::string>& texts);

// The years of the usable calendars, ascending, whose stored import has at least
// one date that differs from the new dates: for these the user is asked first.
std::vector<int> yearsToConfirmReplacement(const Json& state, const std::vector<YearCalendar>& usable);

// "Für 2031/2032 ist bereits ein Ferien-iCal gespeichert. Vorhandenen Import durch
// {fileName} ersetzen?"
std::string replacementQuestion(int year, std::string_view fileName);

// "Ferien-iCal importiert: 2031/2032, 2032/2033".
std::string importedMessage(const std::vector<YearCalendar>& usable);

} // namespace taktwerk
