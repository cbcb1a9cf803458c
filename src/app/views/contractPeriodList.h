// The contract-period list of the master data view ("Vertragsstunden"): one row per
// period in list order with its label, validity dates, weekly hours, working
// weekdays, a note on a missing start or an open end, and its remove button.
#pragma once

#include "app/settings/contractPeriodEditing.h"
#include "calculations/json.h"

#include <string>
#include <string_view>

namespace taktwerk {

// The ids of a period's field and of its weekday box 1..5.
std::string contractFieldId(std::string_view periodId, ContractPeriodField field);
std::string contractWeekdayBoxId(std::string_view periodId, int weekday);

// The inner HTML of `contractPeriodEditor`.
std::string renderContractPeriods(const Json& state);

} // namespace taktwerk
