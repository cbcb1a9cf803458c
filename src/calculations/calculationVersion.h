// The version of the accounting rules. Every live month result carries it; a
// closed-month snapshot keeps the version with which it was made.
#pragma once

namespace taktwerk {

inline constexpr int CURRENT_CALCULATION_VERSION = 8;

} // namespace taktwerk
