// Whether a month of the current school year may be changed from the month view:
// a closed month is frozen, and so is an open month while a later one is closed
// (months are closed in calendar order and reopened backwards).
#pragma once

#include "calculations/json.h"

#include <string_view>

namespace taktwerk {

bool isMonthClosed(const Json& state, std::string_view monthKey);
// Not closed, but a later month of the school year is.
bool isMonthChainLocked(const Json& state, std::string_view monthKey);
bool isMonthReadOnly(const Json& state, std::string_view monthKey);

} // namespace taktwerk
