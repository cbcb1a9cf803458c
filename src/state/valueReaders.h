// Lenient readers used by the repair of stored records. They accept members of any
// JSON type (missing members arrive as null) and turn them into the value forms of
// the state record, so the repair never fails on content.
//
// "Read as a number": a JSON number is itself; a text is parsed as a decimal number
// after trimming white space (an all-blank text reads as 0, "12,5" is no number);
// true and false read as 1 and 0; anything else, and every infinite value, is no
// number.
#pragma once

#include "calculations/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace taktwerk {

// The text without leading and trailing white space (ASCII and the Unicode space
// characters, as JavaScript's trim removes them).
std::string trimText(std::string_view text);

// The value as text: a string itself, a number in its shortest decimal form, a
// boolean as "true"/"false"; "" for null, lists and objects.
std::string valueAsText(const Json& value);

// The value read as a number (see the file comment); nothing when it is no number.
std::optional<double> readNumber(const Json& value);

// The value read as a number when that is a whole number within +-2^53; nothing
// otherwise.
std::optional<long long> readInteger(const Json& value);

// A year read from a value or a map key: a whole number from 1 to 9999 (the years
// an ISO date can write); nothing otherwise.
std::optional<int> readYear(const Json& value);

// A JSON number for a double: whole numbers within +-2^53 become integers so that
// 27.0 is written as 27, every other value stays a double.
Json numberJson(double value);

// The fallback when the value is "" or missing or no number; otherwise the number,
// raised to the minimum when one is given and the number is below it.
double normalizeFiniteNumber(const Json& value, double fallback = 0.0,
                             std::optional<double> minimum = std::nullopt);

// "" when the value is "" or missing or no number; otherwise the number, raised to
// 0 when negative.
Json normalizeOptionalNonNegativeNumber(const Json& value);

// The text when it is a valid ISO date naming a real calendar day, else "".
std::string normalizeIsoDate(const Json& value);

// True for a text of exactly the form HH:MM, hours 00-23 and minutes 00-59.
bool isValidTimeText(const Json& value);

// The text when it is a valid time HH:MM, else the fallback.
std::string normalizeTimeOrDefault(const Json& value, std::string_view fallback = "10:40");

// True when both are valid times and the end is strictly later than the start.
bool isCompleteValidTimeRange(const Json& from, const Json& to);

// The value as text without surrounding white space when that is not empty and not
// yet in `seen`; otherwise a new random UUID. The result is added to `seen`.
std::string uniqueStableId(const Json& value, std::unordered_set<std::string>& seen);

// Lead or lag minutes: the value read as a number (missing counts as 0), no number
// gives 0; otherwise rounded to the nearest whole minute (halves upward) and held
// within [0, 15].
int normalizeScheduleLeadLagMinutes(const Json& value);

// The value when it is an object, else an empty object.
Json objectOrEmpty(const Json& value);

// The value when it is a list, else an empty list.
Json listOrEmpty(const Json& value);

} // namespace taktwerk
