// Browser mode: the page and its API over HTTP on 127.0.0.1, behind the access
// guard (see accessGuard.h).
#pragma once

#include "app/application.h"

#include <functional>
#include <string>

namespace taktwerk {

// What a platform's start-up adds around the server.
struct ServeHooks {
    // Once listening, after the start line, with the start address. The address
    // carries the access token: it must not be written anywhere others can read.
    std::function<void(const std::string& startAddress)> started;
    // After the orderly stop (pending save written), before the process may end.
    std::function<void()> stopped;
};

// Serves until a stop is asked for (see platform/stopSignals.h); prints "Taktwerk
// läuft: http://127.0.0.1:PORT/?token=..." on standard output once listening. `port`
// 0 picks a free port. Returns the exit status of the process.
int runHttpServer(Application& application, int port, const ServeHooks& hooks = {});

} // namespace taktwerk
