// The warnings page (view "warnings"): the summary in the panel head and the list of
// open points with their filter, the introduction of open system notices and the
// completion banner after the last notice was confirmed.
#pragma once

#include "app/answer.h"
#include "app/warningItems.h"

#include <string>
#include <vector>

namespace taktwerk {

struct WarningsPageState {
    std::string filter = "all";
    bool completionPending = false; // the last system notice was just confirmed
    bool seenOpen = false;          // the list of notices marked as seen is open
};

// The summary text: "Alles OK" without items, else "{e} Fehler · {w} Warnungen · {n} Hinweise".
std::string warningsPageSummary(const std::vector<WarningItem>& items);

// Fills warningsPageSummary and warningsPage. `acknowledged` are the notices marked
// as seen, listed apart (filters "all" and "notice") so that they can be shown again.
void renderWarningsPage(const std::vector<WarningItem>& items, const std::vector<WarningItem>& acknowledged,
                        const WarningsPageState& state, Answer& answer);

} // namespace taktwerk
