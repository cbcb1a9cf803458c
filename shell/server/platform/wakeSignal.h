// Wakes a thread that waits in waitForSockets() from another thread: a handle the
// waiting thread watches for reading, which raise() makes readable. A pipe on POSIX;
// on Windows, where only sockets can be watched, a UDP socket on the loopback
// address that sends to itself.
#pragma once

#include "server/platform/socketCalls.h"

namespace taktwerk::platform {

class WakeSignal {
  public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // The handle to watch for reading.
    NativeSocket watched() const { return m_receiving; }
    // From any thread; never blocks.
    void raise();
    // After the handle was seen readable: takes every pending wake-up.
    void drain();

  private:
    NativeSocket m_receiving = NO_SOCKET;
    NativeSocket m_sending = NO_SOCKET;
};

} // namespace taktwerk::platform
