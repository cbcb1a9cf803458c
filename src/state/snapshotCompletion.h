// Completion of the closed-month snapshots of a record during its repair.
#pragma once

#include "calculations/json.h"

#include <string_view>

namespace taktwerk {

// ensureClosedMonthSnapshots for `today`, skipped when no month settings hold a
// `closed` flag other than false or a `closedSnapshot`: then that repair has
// nothing to do, and it would still compute the whole school year for the
// running balances.
void completeClosedMonthSnapshots(Json& state, std::string_view today);

} // namespace taktwerk
