#include "app/views/scheduleView.h"

namespace taktwerk {

void renderSchedule(Controller&, Answer&) {}

} // namespace taktwerk
