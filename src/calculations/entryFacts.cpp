/*
 * Reads three facts from a computed entry without changing it: the credited hours through
 * finiteNumber, whether excludedFromAccounting is the JSON boolean true, and the from-to range in
 * minutes.
 */
#include "calculations/entryFacts.h"

#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/timeOfDay.h"

namespace taktwerk {

double entryHours(const Json& entry) {
    return finiteNumber(memberOf(entry, "hours"));
}

bool isExcludedEntry(const Json& entry) {
    const Json& excluded = memberOf(entry, "excludedFromAccounting");
    return excluded.is_boolean() && excluded.get<bool>();
}

std::optional<Interval> entryInterval(const Json& entry) {
    std::optional<int> from = timeToMinutes(memberOf(entry, "from"));
    std::optional<int> to = timeToMinutes(memberOf(entry, "to"));
    // Equal times give nothing rather than an empty interval, as does a time that does not parse.
    if (!from || !to || *to <= *from) {
        return std::nullopt;
    }
    return Interval{*from, *to};
}

} // namespace taktwerk
