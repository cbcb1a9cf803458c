/*
 * Joins the HTTP library to the gate and the poll parking. The library's accepting thread hands
 * each socket to the gate; the gate's admit callback posts a job to a small worker pool; each
 * worker either lets the library process one request over a bounded stream or reads a poll itself.
 * After every answer the connection goes back to the gate, either to wait for its next request or
 * to be closed softly. Parked polls' replies come back as jobs too, so every answer this file
 * writes is written by a worker.
 */
#include "server/loopbackServer.h"

#include "common/requestDispatch.h"
#include "server/boundedStream.h"
#include "server/platform/socketCalls.h"

#include <memory>

namespace taktwerk {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Runs each task at once: the accepting thread only hands the socket to the gate.
class ImmediateTasks final : public httplib::TaskQueue {
  public:
    // The task the library enqueues for an accepted socket calls process_and_close_socket, which
    // only adopts the socket into the gate, so running it inline never holds up accepting.
    void enqueue(std::function<void()> task) override { task(); }
    // Nothing to end: these tasks own no threads.
    void shutdown() override {}
};

// Chunk sizes and line ends around a body sent in chunks.
std::size_t framingAllowance(const RequestHead& head, std::size_t maxBody) {
    // Example: with maxBody 1048576 and a chunked body, 262144 + 65536 = 327680 more bytes may be
    // read. A body with Content-Length has no framing, so it gets 0.
    return head.chunked ? maxBody / 4 + 64 * 1024 : 0;
}

bool clientKeepsConnection(const RequestHead& head) {
    // A head without a Connection field keeps the connection; only "close", in any case, ends it.
    return !equalsIgnoringCase(head.field("Connection").value_or(""), "close");
}

// An answer written by the server itself (a parked poll's reply, a refused poll),
// with the same header fields as the library's.
std::string responseText(const ShellResponse& response, const char* reason, bool keepAlive) {
    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " + reason + "\r\n";
    for (const auto& [name, value] : RequestDispatcher::headersFor(response)) {
        text += name + ": " + value + "\r\n";
    }
    text += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    // The advertised timeout equals the gate's REQUEST_HEAD_TIMEOUT, so the client knows how long
    // a kept connection waits for its next head.
    text += keepAlive ? "Keep-Alive: timeout=" + std::to_string(REQUEST_HEAD_TIMEOUT.count()) + "\r\n"
                      : std::string("Connection: close\r\n");
    return text + "\r\n" + response.body;
}

} // namespace

LoopbackServer::LoopbackServer(Application& application, ConnectionGate::Screen screen)
    : m_application(application),
      m_gate(std::move(screen),
             [this](ConnectionGate::Admitted admitted) {
                 // std::function needs a copyable callable, so the admitted connection is held
                 // through a shared_ptr rather than moved into the lambda.
                 auto shared = std::make_shared<ConnectionGate::Admitted>(std::move(admitted));
                 post([this, shared] { serve(*shared); });
             }),
      m_parking(
          PollParking::Replies{
              [&application](std::string_view body) { return application.pollNow(body); },
              [&application](std::string_view body) { return application.supersededPollReply(body); },
              [&application] { return application.emptyPollReply(); }},
          [this](Connection connection, bool keepAlive, std::string reply) {
              // Shared for the same reason; the worker's answer() then decides between resuming
              // and closing softly.
              auto shared = std::make_shared<Connection>(std::move(connection));
              post([this, shared, keepAlive, reply = std::move(reply)] {
                  answer(*shared, 200, responseText(RequestDispatcher::pollResponse(reply), "OK", keepAlive),
                         keepAlive);
              });
          },
          POLL_WAIT) {
    // The library's factory for its task queue; with it, each accepted socket's task runs on the
    // accepting thread.
    new_task_queue = [] { return new ImmediateTasks; };
    for (std::size_t index = 0; index < REQUEST_WORKERS; ++index) {
        // Workers sleep on m_queued until a job is posted or closing begins.
        m_workers.emplace_back([this] { work(); });
    }
}

LoopbackServer::~LoopbackServer() {
    // Worker threads already joined by an earlier call are skipped through joinable().
    closeConnections();
}

bool LoopbackServer::process_and_close_socket(socket_t sock) {
    m_gate.adopt(static_cast<platform::NativeSocket>(sock));
    return true;
}

void LoopbackServer::widenAcceptQueue() {
    platform::widenAcceptQueue(static_cast<platform::NativeSocket>(svr_sock_.load()));
}

void LoopbackServer::closeConnections() {
    m_gate.stop();
    // Both must stop before m_closing is set: post() drops jobs once closing, and the parking's
    // final reply arrives as a posted job.
    m_parking.stop(); // its reply is written by a worker below
    {
        std::lock_guard lock(m_mutex);
        // From here post() discards new jobs; workers keep taking queued jobs and return only once
        // the queue is empty.
        m_closing = true;
        m_queued.notify_all();
    }
    for (std::thread& worker : m_workers) {
        if (worker.joinable()) {
            worker.join();
        }
    }
    m_jobs.clear();
}

void LoopbackServer::post(std::function<void()> job) {
    std::lock_guard lock(m_mutex);
    // Once closing, the job and everything it captures are discarded unrun.
    if (!m_closing) {
        m_jobs.push_back(std::move(job));
        m_queued.notify_one();
    }
}

void LoopbackServer::work() {
    for (;;) {
        std::unique_lock lock(m_mutex);
        // The predicate guards against spurious wakeups; while closing, a worker still takes any
        // job left in the queue.
        m_queued.wait(lock, [this] { return m_closing || !m_jobs.empty(); });
        if (m_jobs.empty()) {
            return; // closing, and nothing left to answer
        }
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Unlocked before running, so other workers can take jobs and post() is not blocked while
        // a request is served.
        lock.unlock();
        job();
    }
}

void LoopbackServer::answer(Connection& connection, int status, const std::string& text, bool keepAlive) {
    // A read budget of 0: this stream is used only for writing.
    BoundedStream stream(connection, 0, SteadyClock::now());
    stream.write(text.data(), text.size());
    if (!stream.finish()) {
        return; // the client does not take the answer: closed at once
    }
    // Any error status ends the connection even when the client would keep it, e.g. the 411
    // refusal.
    if (keepAlive && status < 400) {
        m_gate.resume(std::move(connection));
    } else {
        m_gate.closeSoftly(std::move(connection));
    }
}

void LoopbackServer::serve(ConnectionGate::Admitted& admitted) {
    const RequestHead& head = admitted.head;
    if (head.method == "POST" && head.path == "/api/poll") {
        servePoll(admitted);
        return;
    }
    RouteLimits limits = routeLimitsFor(head.method, head.path);
    // The limit counts the head because the connection's unread bytes begin with it. Example: head
    // 400 bytes, chunked, maxBody 1048576: 400 + 1048576 + 327680 bytes at most.
    BoundedStream stream(admitted.connection,
                         admitted.headLength + limits.maxBodyBytes +
                             framingAllowance(head, limits.maxBodyBytes),
                         SteadyClock::now() + limits.arrival);
    bool clientCloses = false;
    // The library reads the head again from the stream, then the body; clientCloses reports
    // whether the client asked to close.
    bool answered = process_request(stream, /*close_connection=*/false, clientCloses, nullptr);
    if (!stream.finish()) {
        return;
    }
    // Only a request answered cleanly, below 400, returns to wait for the next one.
    if (!answered || clientCloses || stream.failed() || stream.status() >= 400) {
        m_gate.closeSoftly(std::move(admitted.connection));
    } else {
        m_gate.resume(std::move(admitted.connection));
    }
}

// A poll is read here, not by the library: when it has to wait, its connection is
// parked and this worker is free at once.
void LoopbackServer::servePoll(ConnectionGate::Admitted& admitted) {
    const RequestHead& head = admitted.head;
    bool keepAlive = clientKeepsConnection(head);
    // Reading a poll needs its whole length up front, which a chunked body does not announce.
    if (head.chunked) {
        ShellResponse refusal{411, "text/plain; charset=utf-8", "Länge fehlt."};
        answer(admitted.connection, 411, responseText(refusal, "Length Required", false), false);
        return;
    }
    // Head and body are read together. Example: a 300-byte head with Content-Length 50 gives 350
    // bytes.
    std::size_t length = admitted.headLength + head.bodyBytesAnnounced();
    BoundedStream stream(admitted.connection, length,
                         SteadyClock::now() + routeLimitsFor("POST", "/api/poll").arrival);
    std::string request(length, '\0');
    // A read may return fewer bytes than asked, so this loops until all have arrived.
    for (std::size_t read = 0; read < length;) {
        ssize_t got = stream.read(request.data() + read, length - read);
        if (got <= 0) {
            return; // the body did not come in time: closed
        }
        read += static_cast<std::size_t>(got);
    }
    std::string body = request.substr(admitted.headLength);
    // A reply available now is answered on this worker; otherwise the body is kept with the parked
    // connection so the parking can retry it later.
    if (auto reply = m_application.pollNow(body)) {
        answer(admitted.connection, 200,
               responseText(RequestDispatcher::pollResponse(*reply), "OK", keepAlive), keepAlive);
        return;
    }
    m_parking.park(std::move(admitted.connection), keepAlive, std::move(body));
}

} // namespace taktwerk
