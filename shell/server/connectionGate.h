// Where the loopback server's connections wait while nobody serves them: new ones
// until their request head is complete, kept-alive ones until their next request,
// refused ones while they are closed. One thread watches all of them, so a
// connection that sends nothing, or one byte now and then, holds no worker: only
// a complete head that passes the screen (the access check and the limits of its
// route) is handed on. Everything else is answered here and closed.
//
// Limits: a head must be complete within REQUEST_HEAD_TIMEOUT of the connection's
// start (or of the end of its previous request); at most MAX_WAITING_CONNECTIONS
// wait at once, and a new one pushes out the one that has waited longest.
#pragma once

#include "server/connection.h"
#include "server/platform/wakeSignal.h"
#include "server/requestHead.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace taktwerk {

inline constexpr std::chrono::seconds REQUEST_HEAD_TIMEOUT{5};
inline constexpr std::size_t MAX_WAITING_CONNECTIONS = 128;

class ConnectionGate {
  public:
    // A connection whose request head has arrived and passed the screen; its
    // unread bytes begin with that head.
    struct Admitted {
        Connection connection;
        RequestHead head;
        std::size_t headLength; // bytes of the head in the connection's unread bytes
    };
    // The status to refuse a request with (403, 413, ...), or nothing to admit it.
    // Runs on the gate's thread.
    using Screen = std::function<std::optional<int>(const RequestHead&)>;
    // Takes an admitted request over (quickly: the gate waits meanwhile).
    using Admit = std::function<void(Admitted)>;

    ConnectionGate(Screen screen, Admit admit);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    // A connection just accepted. From any thread.
    void adopt(platform::NativeSocket socket);
    // A connection whose request was served and that stays open for the next one.
    void resume(Connection connection);
    // A connection to close after an answer that ended it (an error): what the
    // client still sends is read and dropped for a moment, so that the answer is
    // not lost to a reset.
    void closeSoftly(Connection connection);
    // Closes every waiting connection and ends the thread.
    void stop();

  private:
    enum class Phase { AwaitingHead, Closing };
    struct Waiting {
        Connection connection;
        Phase phase;
        std::chrono::steady_clock::time_point deadline;
        std::size_t dropped = 0; // bytes read and dropped while closing
    };

    void run();
    void takeInbox(std::chrono::steady_clock::time_point now);
    void pushOutLongestWaiting();
    // Reads what arrived; false when the connection is done with (closed or handed on).
    bool receive(Waiting& waiting, std::chrono::steady_clock::time_point now);
    bool examineHead(Waiting& waiting, std::chrono::steady_clock::time_point now);
    void refuse(Waiting& waiting, int status, std::chrono::steady_clock::time_point now);
    void post(Connection connection, Phase phase);

    Screen m_screen;
    Admit m_admit;
    platform::WakeSignal m_wake;
    std::mutex m_inboxMutex;
    std::vector<std::pair<Connection, Phase>> m_inbox;
    bool m_stopping = false;
    std::list<Waiting> m_waiting; // only the gate's thread touches it
    std::thread m_thread;
};

} // namespace taktwerk
