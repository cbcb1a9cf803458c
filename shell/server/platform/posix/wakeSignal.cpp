/*
 * Backs WakeSignal with a pipe: raise() writes one byte to the sending end, making the watched
 * receiving end readable, and drain() reads until it is empty.
 */
#include "server/platform/wakeSignal.h"

#include <fcntl.h>
#include <unistd.h>

namespace taktwerk::platform {

WakeSignal::WakeSignal() {
    int ends[2] = {-1, -1};
    if (pipe(ends) == 0) {
        // With both ends non-blocking, raise() returns at once even when the pipe is full (it is
        // then readable anyway), and drain()'s loop ends once read finds nothing.
        fcntl(ends[0], F_SETFL, O_NONBLOCK);
        fcntl(ends[1], F_SETFL, O_NONBLOCK);
        m_receiving = ends[0];
        m_sending = ends[1];
    }
}

WakeSignal::~WakeSignal() {
    for (NativeSocket end : {m_receiving, m_sending}) {
        if (end >= 0) {
            ::close(static_cast<int>(end));
        }
    }
}

void WakeSignal::raise() {
    char byte = 1;
    [[maybe_unused]] ssize_t written = write(static_cast<int>(m_sending), &byte, 1);
}

void WakeSignal::drain() {
    char drained[64];
    while (read(static_cast<int>(m_receiving), drained, sizeof drained) > 0) {
    }
}

} // namespace taktwerk::platform
