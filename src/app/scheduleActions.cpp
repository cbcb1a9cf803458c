// The actions of the timetable view.
#include "app/actions.h"

namespace taktwerk {

void registerScheduleActions(ActionRegistry&) {}

} // namespace taktwerk
