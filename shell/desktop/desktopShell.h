// The desktop window: GTK 3 with WebKitGTK, the page served through the custom URI
// scheme taktwerk://app/ (no network socket).
#pragma once

#include "app/application.h"

namespace taktwerk {

// Runs the window until it is closed; returns the exit status. With `smokeTest` the
// window loads the page, runs one action through it and closes itself (exit 0 when
// everything answered as expected).
int runDesktop(Application& application, bool smokeTest);

} // namespace taktwerk
