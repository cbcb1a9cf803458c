// Reading the month warnings as the message area shows them: the dates a text
// names (for "zum Tag" and the relevant-days filter) and the short form of a long
// list of expected leave days.
//
// Example: "Herbstferien: nach Betriebsvereinbarung erwartet 12.10.2026, 13.10.2026,
// 14.10.2026, 15.10.2026, 16.10.2026." is shown as "Herbstferien: nach
// Betriebsvereinbarung erwartet 5 Tage: 12.10.2026 - 16.10.2026."
#pragma once

#include "calculations/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// Every date written as D.M.YYYY (one or two digits for day and month) standing as
// a whole word, as ISO dates in text order. The numbers are taken as written.
std::vector<std::string> datesFromText(std::string_view text);
std::optional<std::string> firstDateFromWarning(std::string_view text);
// The dates named in the warnings that lie in the month `year`-`month`, ascending
// and distinct.
std::vector<std::string> warningDatesForMonth(const std::vector<std::string>& warnings, int year, int month);

// The text with a list of more than four expected leave days shortened to its
// count, first and last day; every other text unchanged.
std::string compactWarning(std::string_view text);

} // namespace taktwerk
