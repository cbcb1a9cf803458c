// Browser mode's HTTP server. The HTTP library reads requests and writes answers,
// but the connections are the server's own: while they wait (for a head, for the
// next request on a kept-alive connection, for closing) the ConnectionGate holds
// them, and a poll that has to wait for answers is parked (PollParking); neither
// needs a thread per connection. Only a complete head that passed the screen goes
// to one of a few workers, so idle, dribbling or polling connections, with or
// without the cookie, never delay an answer to the page.
#pragma once

#include "app/application.h"
#include "server/connectionGate.h"
#include "server/pollParking.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <thread>
#include <vector>

namespace taktwerk {

// Requests served at once. The page sends one request at a time, and actions run
// one after the other anyway.
inline constexpr std::size_t REQUEST_WORKERS = 4;

class LoopbackServer final : public httplib::Server {
  public:
    // `screen` decides on every complete head (see ConnectionGate::Screen); polls
    // are answered from `application`.
    LoopbackServer(Application& application, ConnectionGate::Screen screen);
    ~LoopbackServer() override;

    // After binding: lets the system queue as many new connections as it allows
    // (the library asks for five, and a burst beyond drops connection requests,
    // which clients repeat only after a second).
    void widenAcceptQueue();
    // The application has new background answers: a parked poll may take them.
    void answersMayBeReady() { m_parking.wake(); }
    // After listen_after_bind() has returned: answers a parked poll, closes the
    // waiting connections and ends the workers once their requests are answered.
    void closeConnections();

  private:
    // Called by the library for every accepted connection, on its accepting thread.
    bool process_and_close_socket(socket_t sock) override;
    void post(std::function<void()> job);
    void work();
    void serve(ConnectionGate::Admitted& admitted);
    void servePoll(ConnectionGate::Admitted& admitted);
    // Writes a whole answer and keeps the connection for its next request, or closes it.
    void answer(Connection& connection, int status, const std::string& text, bool keepAlive);

    Application& m_application;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::function<void()>> m_jobs;
    bool m_closing = false;
    ConnectionGate m_gate;
    PollParking m_parking;
    std::vector<std::thread> m_workers;
};

} // namespace taktwerk
