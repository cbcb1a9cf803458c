// The works-agreement leave panel of the dashboard: nine tiles with the totals,
// the button that enters the missing days, and one card per vacation rule with its
// status pill and its expected and entered dates.
#pragma once

#include "calculations/rules/vacationRules.h"

#include <string>
#include <string_view>

namespace taktwerk {

// "ok" -> "OK", "missing" -> "fehlt", "abweichend" -> "abweichend"; anything else unchanged.
std::string statusLabel(std::string_view status);

// The panel head: "{n} Tage über Anspruch", else "{n} Tage fehlen", else "OK".
std::string bvPanelSummary(const VacationRuleStatus& status);

// Whether the panel opens by itself: days are missing or the entitlement is exceeded.
bool bvPanelNeedsAttention(const VacationRuleStatus& status);

// The panel's content (HTML).
std::string renderBvStatus(const VacationRuleStatus& status);

} // namespace taktwerk
