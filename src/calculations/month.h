// The month result: everything shown and printed about one accounting month. Its
// dates and accounting dates, computed entries, day credits, the plan of every day,
// the contract target ("Vertrag-Soll"), plan total ("Planzeit"), actual hours
// ("Ist"), paid-out plus hours, the balance ("Saldo"), hours per assignment kind,
// day counters and the month's warnings.
//
// A closed month with a complete snapshot returns the snapshot unchanged. All hours
// are round2 of unrounded sums; differences (balance, plan total) are formed from the
// unrounded values and rounded once. Example, school year 2026 with the built-in
// calendar and one open contract from 2026-08-01 with 27 hours on Monday to Friday:
// the contract target of "august" is 13 x 5.4 = 70.2 (from the first school day
// 2026-08-13 on), of "september" and "oktober" 118.8.
#pragma once

#include "calculations/accountingContext.h"
#include "calculations/entries.h"
#include "calculations/json.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// The month result of the key with its members in this order: key, label, year,
// month, dates, accountingDates, entries, dailyCredits, planByDate,
// contractHoursPerWeek, contractHoursPerWeekVariants, workWeekdays,
// workWeekdayVariants, calculationVersion, contractTargetHours, schedulePlanHours,
// plannedAbsenceHours, planHours, targetHours, actualHours, paidPlusHours,
// monthSaldo, closed, byAssignment, absenceDays, studentAbsenceDays,
// planActualDifferenceHours, studentAbsenceHours, substitutionDays,
// substitutionHours, warnings. `today` is the local date (YYYY-MM-DD) the warnings
// compare planned days with.
Json computeMonth(const Json& state, std::string_view monthKey, std::string_view today);
Json computeMonth(AccountingContext& context, std::string_view monthKey, std::string_view today);

// The `warnings` of computeMonth, without building the rest of the month result: a
// closed month's frozen list, else the warnings of the live month.
std::vector<std::string> computeMonthWarnings(AccountingContext& context, std::string_view monthKey,
                                              std::string_view today);

// The month computed live from the current data, even when it is closed.
Json computeLiveMonth(AccountingContext& context, std::string_view monthKey, std::string_view today);

// What the overview's running balance takes from a month result.
struct MonthBalance {
    double monthSaldo = 0.0; // the result's monthSaldo; 0 when it holds no finite number
    // The running balance a closed month froze ("cumulativeSaldo" of its result); NaN
    // for an open month and for a closed one without that figure.
    double frozenRunningBalance = NAN;
};

// The balance of computeMonth's result, without building the rest of it (no
// warnings, no day records): a closed month's snapshot figures, else the live
// month's actual hours less its contract target and paid-out plus hours.
MonthBalance computeMonthBalance(AccountingContext& context, std::string_view monthKey);
// The same read from a month result (computeMonth or an overview row).
MonthBalance monthBalanceOf(const Json& monthResult);

// The daily contract hours of the distinct accounting dates (isAccountingDate) that
// carry paid leave and have no planned hours: leave in the vacations adds to the plan.
double plannedAbsenceHoursForMonth(const Json& state, const Json& monthEntries);
double plannedAbsenceHoursForMonth(DayPlanCache& plan, const EntryRefs& monthEntries);

} // namespace taktwerk
