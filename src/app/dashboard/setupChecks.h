// The set-up strip of the dashboard: six checks of whether the record is ready for
// accounting, each "OK" or "Prüfen". Contract, timetable and vacation calendar also
// turn to "Prüfen" while a configuration point of their area is open on the
// warnings page.
#pragma once

#include "app/warningItems.h"
#include "calculations/json.h"

#include <array>
#include <string_view>
#include <vector>

namespace taktwerk {

struct SetupCheck {
    std::string_view
        label; // "Stammdaten", "Vertrag", "Kinder", "Stundenplan", "Ferienkalender", "Wiederherstellung"
    bool ok = false;
};

// `warningItems` are the warnings page's items; `hasRecovery` says whether the
// password metadata hold a recovery key or recovery questions.
std::array<SetupCheck, 6> setupChecks(const Json& state, const std::vector<WarningItem>& warningItems,
                                      bool hasRecovery);

} // namespace taktwerk
