// The message area of the month view: the note of a closed or chain-locked month,
// the notice about a snapshot of another calculation version, and the month's
// warnings with their buttons ("zum Tag", "eintragen", "gesehen"). Works-agreement
// hints ("BV: ...") stand together in one collapsible group below the others.
#pragma once

#include "calculations/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

struct MonthMessages {
    bool closed = false;
    bool chainLocked = false;
    std::string closedAt;                // UTC timestamp of the closing, or empty
    std::optional<Json> snapshotVersion; // the closed month's calculationVersion member (null when missing)
    std::vector<std::string> warnings;   // visible warnings, full texts
    int schoolYearStart = 0;
    std::string monthKey;
    bool bvGroupOpen = false;
};

// The notice for a closed month's snapshot made with another calculation version;
// empty for the current version.
std::string closedSnapshotVersionNotice(const Json& calculationVersion);

// A UTC timestamp ("2026-12-14T12:05:07.000Z") as local date and time
// ("14.12.2026, 13:05:07"); the text unchanged when it cannot be read.
std::string localDateTimeText(std::string_view timestamp);

// The inner HTML of the message area.
std::string renderMonthMessages(const MonthMessages& messages);

} // namespace taktwerk
