// How browser mode starts on this platform, around runHttpServer(); the build picks
// one file per platform. On Linux the desktop window is the program's own face and
// browser mode only serves (`--serve`). On Windows browser mode is the program's
// face: a start without arguments opens the page in the user's default browser, and
// a second start opens the running server's page instead of starting another one.
#pragma once

#include "app/application.h"

namespace taktwerk::platform {

// Why a build without the desktop window cannot start one.
inline constexpr const char* NO_WINDOW_ERROR =
    "error while running taktwerk: ohne Desktop-Fenster gebaut; bitte --serve verwenden\n";

// `taktwerk --serve [--port N]`: serves without opening a browser.
int serveBrowserMode(Application& application, int port);

// A start without arguments in a build without the desktop window.
int startWithoutWindow(Application& application);

} // namespace taktwerk::platform
