// The desktop window lives in a module of its own (taktwerk-desktop.so) that the
// program loads only when it opens a window: GTK and WebKitGTK take longer to load
// than the rest of the program together, and browser mode never needs them.
#pragma once

#include "app/application.h"
#include "security/result.h"

namespace taktwerk {

// The module's entry: runs the window until it is closed (see desktop/desktopShell.h).
using DesktopEntry = int (*)(Application& application, bool smokeTest);

// The name the module exports its entry under.
inline constexpr const char* DESKTOP_ENTRY_SYMBOL = "taktwerkRunDesktop";

// The module's file name, looked for beside the program and in the installed
// library folder (<prefix>/lib/taktwerk beside <prefix>/bin).
inline constexpr const char* DESKTOP_MODULE_NAME = "taktwerk-desktop.so";

// Loads the module and finds its entry; a failure names the reason in German.
Result<DesktopEntry> loadDesktopModule();

} // namespace taktwerk
