// Small readers of computed entries shared by the day credit, the month and the
// warnings: the credited hours, the exclusion flag and the time range in minutes.
#pragma once

#include "calculations/intervals.h"
#include "calculations/json.h"

#include <optional>

namespace taktwerk {

// The computed `hours` of an entry; 0 when unreadable.
double entryHours(const Json& entry);

// True when the computed entry is excluded from accounting.
bool isExcludedEntry(const Json& entry);

// The entry's time range when both times are valid and `to` is later than `from`.
std::optional<Interval> entryInterval(const Json& entry);

} // namespace taktwerk
