#include "server/platform/stopSignals.h"

#include <windows.h>

namespace taktwerk::platform {

namespace {

// How long a closing console waits for the orderly stop; Windows ends the process
// after about five seconds anyway.
constexpr DWORD CLOSE_WAIT_MS = 4500;

HANDLE stopRequested = nullptr; // manual reset: set once, stays set
HANDLE stopDone = nullptr;

BOOL WINAPI onConsoleControl(DWORD event) {
    SetEvent(stopRequested);
    switch (event) {
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // Returning ends the process: first let the pending save be written.
        WaitForSingleObject(stopDone, CLOSE_WAIT_MS);
        return TRUE;
    default:
        return TRUE; // Ctrl+C and Ctrl+Break: the program ends itself
    }
}

} // namespace

bool installStopSignals() {
    stopRequested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    stopDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (stopRequested == nullptr || stopDone == nullptr) {
        return false;
    }
    // Without a console there is no Ctrl+C to catch; the server runs all the same.
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
    return true;
}

void waitForStopRequest() {
    WaitForSingleObject(stopRequested, INFINITE);
}

void requestStop() {
    SetEvent(stopRequested);
}

void stopCompleted() {
    SetEvent(stopDone);
}

} // namespace taktwerk::platform
