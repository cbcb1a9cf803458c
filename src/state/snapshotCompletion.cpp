#include "state/snapshotCompletion.h"

#include "calculations/catalogues.h"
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

bool isClosedMonth(const Json& settings) {
    const Json& closed = memberOf(settings, "closed");
    return closed.is_boolean() && closed.get<bool>();
}

// True when ensureClosedMonthSnapshots would leave the month settings as they are:
// every closed month of the school year holds a complete snapshot with header and
// calendar, and every snapshot object of a month of the year has its running
// balance. This is the case for every record the application saved itself.
bool snapshotsAreComplete(const Json& monthSettings) {
    for (const MonthRow& row : MONTH_SEQUENCE) {
        const auto found = monthSettings.find(row.key);
        if (found == monthSettings.end() || !found->is_object()) {
            continue;
        }
        const auto snapshot = found->find("closedSnapshot");
        const bool holdsSnapshot = snapshot != found->end() && snapshot->is_object();
        if (isClosedMonth(*found) &&
            (!holdsSnapshot || !closedSnapshotIsComplete(*snapshot) ||
             !snapshot->contains("headerSnapshot") || !snapshot->contains("calendarSnapshot"))) {
            return false;
        }
        if (holdsSnapshot && !snapshot->contains("cumulativeSaldo")) {
            return false;
        }
    }
    return true;
}

} // namespace

void completeClosedMonthSnapshots(Json& state, std::string_view today) {
    const Json& monthSettings = memberOf(state, "monthSettings");
    if (mayHoldClosedMonth(monthSettings) && !snapshotsAreComplete(monthSettings)) {
        ensureClosedMonthSnapshots(state, today);
    }
}

} // namespace taktwerk
