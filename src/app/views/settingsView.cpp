#include "app/views/settingsView.h"

namespace taktwerk {

void renderSettings(Controller&, Answer&) {}

} // namespace taktwerk
