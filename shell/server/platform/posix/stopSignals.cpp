#include "server/platform/stopSignals.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace taktwerk::platform {

namespace {

// The signals may reach any thread, including threads that libraries start before
// main(); the handler only writes to the pipe.
int stopPipe[2] = {-1, -1};

extern "C" void onStopSignal(int) {
    char byte = 1;
    [[maybe_unused]] ssize_t written = write(stopPipe[1], &byte, 1);
}

} // namespace

bool installStopSignals() {
    if (pipe(stopPipe) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

void waitForStopRequest() {
    char byte = 0;
    while (read(stopPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
}

void requestStop() {
    onStopSignal(0);
}

void stopCompleted() {}

} // namespace taktwerk::platform
