// The school-year overview: the thirteen month results with the running balance
// ("Saldo gesamt") and the cumulative pupil-absence and substitution counts.
//
// The running balance starts at the opening balance and adds each month's rounded
// balance; a closed month's frozen running balance replaces it, so later changes to
// the opening balance or earlier data cannot move a closed balance. Example: opening
// balance 10, balances -2.5 (August) and 1.25 (September) give 7.5 and 8.75; with
// August closed at 7.5 and the opening balance changed to 20, they stay 7.5 and 8.75.
#pragma once

#include "calculations/accountingContext.h"
#include "calculations/json.h"

#include <string_view>

namespace taktwerk {

// The 13 rows in MONTH_SEQUENCE order: each month result with cumulativeSaldo,
// cumulativeStudentAbsenceDays, cumulativeSubstitutionDays and
// cumulativeSubstitutionHours added or replaced.
Json computeOverview(const Json& state, std::string_view today);
Json computeOverview(AccountingContext& context, std::string_view today);

// The cumulativeSaldo of the overview's last row (the school year's running balance),
// from the months' balances alone (computeMonthBalance): for a caller that needs no
// more than this figure, at a fraction of the overview's cost.
double computeLastRunningBalance(AccountingContext& context);

} // namespace taktwerk
