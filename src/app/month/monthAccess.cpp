/*
 * Decides whether a month may be edited from its "closed" flag in monthSettings and from
 * laterClosedMonthKeys. Read-only means closed, or followed by a closed month; chain-locked means
 * the second case alone.
 */
#include "app/month/monthAccess.h"

#include "calculations/closedMonths.h"
#include "calculations/recordAccess.h"

namespace taktwerk {

bool isMonthClosed(const Json& state, std::string_view monthKey) {
    // A missing or non-boolean flag counts as open.
    const Json& closed = memberOf(memberOf(memberOf(state, "monthSettings"), monthKey), "closed");
    return closed.is_boolean() && closed.get<bool>();
}

bool isMonthChainLocked(const Json& state, std::string_view monthKey) {
    return !isMonthClosed(state, monthKey) && !laterClosedMonthKeys(state, monthKey).empty();
}

bool isMonthReadOnly(const Json& state, std::string_view monthKey) {
    return isMonthClosed(state, monthKey) || !laterClosedMonthKeys(state, monthKey).empty();
}

} // namespace taktwerk
