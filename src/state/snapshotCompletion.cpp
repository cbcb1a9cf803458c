#include "state/snapshotCompletion.h"

#include "calculations/closedMonths.h"
#include "calculations/recordAccess.h"

namespace taktwerk {

namespace {

bool mayHoldClosedMonth(const Json& monthSettings) {
    if (!monthSettings.is_object()) {
        return false;
    }
    for (const auto& [monthKey, settings] : monthSettings.items()) {
        const Json& closed = memberOf(settings, "closed");
        if ((!closed.is_null() && closed != false) || !memberOf(settings, "closedSnapshot").is_null()) {
            return true;
        }
    }
    return false;
}

} // namespace

void completeClosedMonthSnapshots(Json& state, std::string_view today) {
    if (mayHoldClosedMonth(memberOf(state, "monthSettings"))) {
        ensureClosedMonthSnapshots(state, today);
    }
}

} // namespace taktwerk
