/*
 * Looks up month keys in the fixed MONTH_SEQUENCE by linear search. monthRowByKey builds on
 * monthIndex, and both treat an unknown key as absent.
 */
#include "calculations/catalogues.h"

namespace taktwerk {

int monthIndex(std::string_view key) {
    for (std::size_t i = 0; i < MONTH_SEQUENCE.size(); ++i) {
        if (MONTH_SEQUENCE[i].key == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<MonthRow> monthRowByKey(std::string_view key) {
    int index = monthIndex(key);
    if (index < 0) {
        return std::nullopt;
    }
    return MONTH_SEQUENCE[static_cast<std::size_t>(index)];
}

} // namespace taktwerk
