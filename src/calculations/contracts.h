// Contract periods: which period applies to a date, its weekly and daily contract
// hours and its working weekdays.
//
// Periods are read from the state's `contractPeriods` in list order; a period
// without `validTo` runs until 9999-12-31. A date outside every period takes the
// nearest earlier period ("the last contract continues"), or 0 hours before the
// first contract. Dates are ISO text; an empty date means "no date given".
#pragma once

#include "calculations/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

inline constexpr std::string_view OPEN_CONTRACT_END = "9999-12-31";

// `validTo`, or 9999-12-31 when it is empty.
std::string contractPeriodEndDate(const Json& period);

// True when the period has a `validFrom` and validFrom <= date <= its end.
bool contractPeriodCoversDate(const Json& period, std::string_view isoDate);

// The first period in list order covering the date; nullptr if none.
const Json* exactContractPeriodForDate(const Json& state, std::string_view isoDate);

// Among the periods with a start that ended before the date, the one with the
// latest start (stable for equal starts); nullptr if none.
const Json* nearestContractPeriod(const Json& periods, std::string_view isoDate);

// The covering period, else the nearest earlier one, else nullptr.
const Json* contractPeriodForDate(const Json& state, std::string_view isoDate);

// True when at least one contract period has a `validFrom`.
bool hasAnyContractPeriod(const Json& state);

// The weekly contract hours of the date (never negative); without a date, or when
// no period has a start, `profile.contractHours`.
double contractHoursForDate(const Json& state, std::string_view isoDate = {});

// A stored weekday list normalised: whole numbers 1-5, distinct, ascending.
std::vector<int> normalizeWeekdayList(const Json& list);

// The working weekdays of the date: the period's list, else the profile's list,
// else Monday-Friday when `profile.workDays` is unreadable, <= 0 or exactly 5,
// else the empty list.
std::vector<int> regularWorkweekDays(const Json& state, std::string_view isoDate = {});

// True when the date is no weekend day and its weekday is in regularWorkweekDays.
bool isRegularWorkday(const Json& state, std::string_view isoDate);

// True when `profile.workDays` is a number in (0, 5) and the profile's own weekday
// list is empty.
bool workdayConfigurationMissing(const Json& state);

// The length of regularWorkweekDays when not empty, else `profile.workDays` when a
// finite number above 0, else 5.
double workDaysPerWeek(const Json& state, std::string_view isoDate = {});

// contractHoursForDate / workDaysPerWeek, unrounded.
double dailyContractHours(const Json& state, std::string_view isoDate = {});

} // namespace taktwerk
