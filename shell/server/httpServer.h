// Browser mode: the page and its API over HTTP on 127.0.0.1, behind the access
// guard (see accessGuard.h).
#pragma once

#include "app/application.h"

namespace taktwerk {

// Serves until SIGINT or SIGTERM; prints "Taktwerk läuft: http://127.0.0.1:PORT/?token=..."
// on standard output once listening. `port` 0 picks a free port. Returns the exit
// status of the process.
int runHttpServer(Application& application, int port);

} // namespace taktwerk
