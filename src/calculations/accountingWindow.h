// The accounting window of a school year: from 1 August (for the contract target:
// from the first school day after the summer vacation) to the last day of the next
// summer vacation, and the accounting dates of each month.
//
// Reads only the calendar copies of the state record (`vacations`, `holidays`).
// Example, school year 2026 with the built-in calendar: first school day
// 2026-08-13, accounting end 2027-08-18.
#pragma once

#include "calculations/dateSet.h"
#include "calculations/json.h"
#include "calculations/schoolYearMonths.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// The vacation blocks of a date list: distinct dates, ascending, cut wherever the
// next date lies more than 3 days after the previous one. Invalid dates are ignored.
std::vector<std::vector<std::string>> groupContiguousDates(const Json& dates);
std::vector<std::vector<std::string>> groupContiguousDates(const std::vector<std::string>& dates);
std::vector<std::vector<std::string>> groupContiguousDates(const DateSet& dates);

// The last date of the longest vacation block (earlier start among equals) that
// starts from J-06-15 to J-08-15; J-08-31 without one.
std::string summerVacationEnd(const Json& state, int calendarYear);
std::string summerVacationEnd(const DateSet& vacations, int calendarYear);

// The first day after summerVacationEnd(Y) that is no weekend day, holiday or
// vacation day.
std::string firstSchoolDayForSchoolYear(const Json& state);

// summerVacationEnd(Y + 1).
std::string schoolYearAccountingEnd(const Json& state);

// True when the date is given and lies in Y-08-01 .. the accounting end.
bool isWithinAccountingSchoolYear(const Json& state, std::string_view isoDate);

// The earliest non-empty `validFrom` of the contract periods, or nothing.
std::optional<std::string> firstContractStartDate(const Json& state);

// True when a first contract start exists and the date is earlier.
bool isBeforeFirstContractStart(const Json& state, std::string_view isoDate);

// "" for no date, "outside-school-year" outside the accounting window,
// "before-contract" before the first contract start, else "".
std::string entryAccountingExclusionReason(const Json& state, std::string_view isoDate);

// The dates of the month between its bounds (first school day for "august",
// accounting end for "august2") that are not before the first contract start, are
// regular workdays and are no holidays; ascending.
std::vector<std::string> getAccountingDates(const Json& state, const MonthMeta& month);
std::vector<std::string> getAccountingDates(const Json& state, const MonthMeta& month,
                                            const std::vector<std::string>& monthDates);

// The last date of the month of the key in the state's school year.
std::string monthEndDate(const Json& state, std::string_view monthKey);

} // namespace taktwerk
