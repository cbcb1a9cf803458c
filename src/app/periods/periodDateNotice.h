// A hint for the status line while the user types the dates of a contract or
// timetable period: the end lies before the start, or the range overlaps another
// period of the same list. The dates are stored as typed all the same (a date field
// passes through such states while the user changes both ends); the hint only says
// what to check.
#pragma once

#include "calculations/json.h"

#include <cstddef>
#include <string>

namespace taktwerk {

// "" when the period at `index` of `periods` has fitting dates or no start yet.
std::string periodDateNotice(const Json& periods, std::size_t index);

} // namespace taktwerk
