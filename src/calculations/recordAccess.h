// Lenient readers for members of JSON-shaped records. A missing member or a member
// of the wrong type reads as the neutral value, so engine code never throws on
// malformed records.
#pragma once

#include "calculations/json.h"

#include <string>
#include <string_view>

namespace taktwerk {

// The value as text; "" when it is not a string.
std::string_view textOf(const Json& value);

// The member of an object, or a null value when the record is no object or lacks it.
const Json& memberOf(const Json& record, std::string_view key);

// The member as text; "" when absent or not a string.
std::string_view textMember(const Json& record, std::string_view key);

// The member as a list; an empty list when absent or not an array.
const Json& listMember(const Json& record, std::string_view key);

// The school year's start year of a state record (`schoolYearStart`), read as a
// whole number; 2026 when it is missing or unreadable.
int schoolYearStartOf(const Json& state);

} // namespace taktwerk
