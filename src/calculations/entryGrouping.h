// Grouping of a month's entries by date, in the order of each date's first entry
// and each date's entries in list order.
#pragma once

#include "calculations/entries.h"

#include <string>
#include <utility>
#include <vector>

namespace taktwerk {

using EntriesByDate = std::vector<std::pair<std::string, EntryRefs>>;

EntriesByDate groupEntriesByDate(const EntryRefs& entries);

} // namespace taktwerk
