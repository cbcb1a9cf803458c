// Lenient number reading and the two-decimal rounding used for display and storage.
#pragma once

#include "calculations/json.h"

namespace taktwerk {

// The fallback for an absent value (null) or an empty text; otherwise the value read
// as a number (a stored number unchanged, a text holding a decimal number with a
// full stop as decimal point as that number) when finite, else the fallback.
// Booleans, lists and objects give the fallback.
double finiteNumber(const Json& value, double fallback = 0.0);

// max(0, finiteNumber(value, fallback)).
double nonNegativeNumber(const Json& value, double fallback = 0.0);

// True only for a stored finite number; a text never qualifies.
bool isValidScheduleHours(const Json& value);

// Rounded to two decimals: add 2^-52, times 100, nearest whole number with halves
// toward positive infinity, divided by 100. 1.005 -> 1.01, -1.005 -> -1.
// Non-finite values and zero give 0; the result is never negative zero.
double round2(double value);
double round2(const Json& value);

} // namespace taktwerk
