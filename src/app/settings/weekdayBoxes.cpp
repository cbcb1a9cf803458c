/*
 * Reads a stored weekday list through normalizeWeekdayList and answers whether a box is ticked or
 * what the list becomes when one box changes. The list is never modified in place; the caller
 * stores the returned copy.
 */
#include "app/settings/weekdayBoxes.h"

#include "calculations/contracts.h"

#include <algorithm>

namespace taktwerk {

bool isWeekdayBoxNumber(int weekday) {
    return weekday >= 1 && weekday <= 5;
}

bool hasWeekday(const Json& storedList, int weekday) {
    std::vector<int> days = normalizeWeekdayList(storedList);
    return std::binary_search(days.begin(), days.end(), weekday);
}

std::vector<int> toggledWeekdays(const Json& storedList, int weekday, bool ticked) {
    std::vector<int> days = normalizeWeekdayList(storedList);
    // Inserting at lower_bound keeps the list ascending and distinct: [1,3,5] with 4 ticked
    // becomes [1,3,4,5]. Ticking a present day or unticking an absent one returns the list
    // unchanged.
    auto position = std::lower_bound(days.begin(), days.end(), weekday);
    bool present = position != days.end() && *position == weekday;
    if (ticked && !present) {
        days.insert(position, weekday);
    } else if (!ticked && present) {
        days.erase(position);
    }
    return days;
}

} // namespace taktwerk
