// The weekday check boxes "Mo" to "Fr" (weekday numbers 1 to 5) of the profile and
// of each contract period: what a list of working weekdays becomes when one box
// changes.
#pragma once

#include "calculations/json.h"

#include <array>
#include <string_view>
#include <vector>

namespace taktwerk {

inline constexpr std::array<std::string_view, 5> WEEKDAY_BOX_LABELS{"Mo", "Di", "Mi", "Do", "Fr"};
inline constexpr std::string_view UNKNOWN_WEEKDAY_MESSAGE = "Unbekannter Wochentag.";

// True for the weekday numbers that have a box: 1 (Monday) .. 5 (Friday).
bool isWeekdayBoxNumber(int weekday);

// True when the stored weekday list (read leniently) holds the weekday.
bool hasWeekday(const Json& storedList, int weekday);

// The stored list, read leniently (whole numbers 1-5, distinct, ascending), after
// ticking or unticking one weekday.
std::vector<int> toggledWeekdays(const Json& storedList, int weekday, bool ticked);

} // namespace taktwerk
