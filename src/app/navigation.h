// The sidebar navigation: which button is active, which are locked by open system
// notices, and the warnings button with its count.
#pragma once

#include "app/answer.h"
#include "app/warningItems.h"

#include <string_view>
#include <vector>

namespace taktwerk {

// Marks the button of `activeView` active and, while `locked`, every button except
// that of the warnings view locked (dimmed, announced as disabled, still clickable).
void markNavigation(std::string_view activeView, bool locked, Answer& answer);

// The warnings button: hidden without items, the count, the pulsing error style
// while any item is an error, and a tooltip such as "1 Fehler, 3 Hinweise".
void renderWarningNavigation(const std::vector<WarningItem>& items, Answer& answer);

struct WarningCounts {
    int errors = 0;
    int warnings = 0; // every item that is neither error nor notice
    int notices = 0;
};

WarningCounts countWarningItems(const std::vector<WarningItem>& items);

} // namespace taktwerk
