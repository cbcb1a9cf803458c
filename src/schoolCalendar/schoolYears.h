// The school years the user can enable (start years 2026 to 2040).
#pragma once

#include "calculations/json.h"

#include <vector>

namespace taktwerk {

inline constexpr int MIN_SCHOOL_YEAR = 2026;
inline constexpr int MAX_SCHOOL_YEAR = 2040;

// 2026 .. 2040 ascending: the years offered for enabling.
std::vector<int> configurableSchoolYears();

// [2026].
std::vector<int> defaultEnabledSchoolYears();

// Each value read as a number (numeric text counts), integers 2026-2040 kept,
// distinct, ascending; [2026] when none remain or the value is no list.
std::vector<int> normalizeEnabledSchoolYears(const Json& values);

// normalizeEnabledSchoolYears of the state's `enabledSchoolYears`.
std::vector<int> supportedSchoolYears(const Json& state);

} // namespace taktwerk
