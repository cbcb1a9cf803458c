// Gathering the open points of the school year from the state record: the gaps of
// the master data and the timetable, and the warnings of all thirteen months less
// the notices the user has acknowledged. The system notices come from the local
// store and are added by the controller.
#pragma once

#include "app/warningItems.h"
#include "calculations/json.h"
#include "calculations/rules/warningSeverity.h"

#include <optional>
#include <string_view>
#include <vector>

namespace taktwerk {

// One item per contract period and per schedule period without a start date, in
// that order; their cards open the master data or the timetable.
std::vector<WarningItem> configurationWarningItems(const Json& state);

// A month warning as a card: id, month, first date named, severity, short text,
// acknowledgement key for the notices that can be confirmed.
WarningItem monthWarningItem(int startYear, std::string_view monthKey, std::string_view monthLabel,
                             std::string_view warning);

struct StateWarnings {
    std::vector<WarningItem> items; // configuration items, then month items in month order
    // The notices the user has marked as seen that the months still produce, in month order.
    std::vector<WarningItem> acknowledgedItems;
    // The acknowledgements without the keys of this school year that no current
    // notice produces; set only when that differs from what the record holds.
    std::optional<Json> prunedAcknowledgements;
};

// The warnings of every month as of `today` (a closed month gives its frozen list).
std::vector<MonthWarningGroup> monthWarningGroups(const Json& state, std::string_view today);
// The same taken from the overview's thirteen month results.
std::vector<MonthWarningGroup> monthWarningGroups(const Json& overviewRows);

// The items of the record and the month groups; acknowledged notices apart.
StateWarnings collectStateWarnings(const Json& state, const std::vector<MonthWarningGroup>& groups);

} // namespace taktwerk
