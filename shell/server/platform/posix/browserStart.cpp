/*
 * On POSIX, serving goes straight to runHttpServer without hooks, and a window-less start only
 * reports an error.
 */
#include "server/platform/browserStart.h"

#include "server/httpServer.h"

#include <cstdio>

namespace taktwerk::platform {

int serveBrowserMode(Application& application, int port) {
    return runHttpServer(application, port);
}

int startWithoutWindow(Application&) {
    std::fputs(NO_WINDOW_ERROR, stderr);
    return 1;
}

} // namespace taktwerk::platform
