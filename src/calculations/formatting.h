// The two German display forms of the engine: hours and dates.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// round2 of the hours, two decimals, comma as decimal separator, full stops between
// groups of three integer digits, a hyphen-minus when below zero, then " h":
// 2500 -> "2.500,00 h", -2.25 -> "-2,25 h", -0.004 -> "0,00 h".
std::string formatHours(double hours);

// D.M.YYYY without leading zeros: 2026-08-01 -> "1.8.2026". An invalid date is
// returned unchanged.
std::string formatDate(std::string_view isoDate);

// The dates as formatDate writes them, joined by ", ".
std::string joinDisplayDates(const std::vector<std::string>& isoDates);

} // namespace taktwerk
