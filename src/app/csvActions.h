// The export page's "CSV für Tabellenkalkulation".
#pragma once

namespace taktwerk {

class ActionRegistry;

// exportCsv (argument scope "month" or "year"): hands the active month or the
// school year as CSV text to the page for saving.
void registerCsvActions(ActionRegistry& registry);

} // namespace taktwerk
