// The actions of the master data view.
#include "app/actions.h"

namespace taktwerk {

void registerSettingsActions(ActionRegistry&) {}

} // namespace taktwerk
