// The year table of the dashboard: one row per month of the school year with the
// contract target, plan, actual hours, paid-out hours, both balances and whether the
// month is closed; with details, fifteen further columns of the month results.
#pragma once

#include "calculations/json.h"

#include <cstddef>
#include <string>

namespace taktwerk {

// `rows` are the overview's thirteen rows; rows after `activeIndex` are muted.
std::string renderOverviewTable(const Json& rows, std::size_t activeIndex, bool details);

} // namespace taktwerk
