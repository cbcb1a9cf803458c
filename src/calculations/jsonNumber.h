// Numbers placed into result records. A whole value is stored as a JSON integer so
// that records read back and print the same in every implementation (7, not 7.0).
#pragma once

#include "calculations/json.h"

#include <cmath>
#include <cstdint>

namespace taktwerk {

inline Json jsonNumber(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

} // namespace taktwerk
