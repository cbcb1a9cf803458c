/*
 * Repairs each contract period of a record in place and keeps its other members. Ids are made
 * unique across the list, and an empty weekday list is replaced by a fallback taken from the
 * already repaired profile.
 */
#include "state/normalizeContractPeriods.h"

#include "calculations/contracts.h"
#include "calculations/recordAccess.h"
#include "state/normalizeProfile.h"
#include "state/valueReaders.h"

#include <unordered_set>

namespace taktwerk {

void normalizeContractPeriods(Json& state) {
    // This is computed once before the loop, so every period without usable weekdays gets a copy
    // of the same list.
    const Json fallbackWeekdays = fallbackContractWeekdays(memberOf(state, "profile"));
    Json& periods = state["contractPeriods"];
    if (!periods.is_array()) {
        periods = Json::array();
    }
    std::unordered_set<std::string> seen;
    for (Json& period : periods) {
        if (!period.is_object()) {
            period = Json::object();
        }
        period["id"] = uniqueStableId(period["id"], seen);
        period["validFrom"] = normalizeIsoDate(period["validFrom"]);
        period["validTo"] = normalizeIsoDate(period["validTo"]);
        period["hoursPerWeek"] = numberJson(normalizeFiniteNumber(period["hoursPerWeek"], 0.0, 0.0));
        Json weekdays = Json(normalizeWeekdayList(period["workWeekdays"]));
        period["workWeekdays"] = weekdays.empty() ? fallbackWeekdays : std::move(weekdays);
    }
}

} // namespace taktwerk
