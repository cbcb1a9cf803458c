// How a user stops browser mode: Ctrl+C, the end of the session, or (on Windows)
// closing the console window. Each of these only asks for a stop; one thread waits
// for the request and stops the server in an orderly way (pending save written).
// POSIX: SIGINT and SIGTERM write to a pipe. Windows: a console control handler
// sets an event and, when the console is closing, waits until the stop is done,
// since the system ends the process as soon as the handler returns.
#pragma once

namespace taktwerk::platform {

// Once per process, before the server starts; false when it failed.
bool installStopSignals();
// Blocks until a stop was asked for.
void waitForStopRequest();
// Asks for a stop from inside the program (the server ended by itself).
void requestStop();
// The orderly stop is done; a closing console may end the process now.
void stopCompleted();

} // namespace taktwerk::platform
