/*
 * Runs one background thread that holds every connection waiting for a request head, or closing
 * after a refusal. Other threads hand connections in through post, which queues them under the
 * mutex and raises the wake signal. The thread moves them into m_waiting, polls their sockets
 * together with the wake handle, reads what arrives and parses the head once a line ends. A head
 * given a status by m_screen is refused with that status; any other head goes with its connection
 * to m_admit and leaves the gate. Deadlines remove idle connections, answer unfinished heads with
 * 408 and end the closing phase.
 */
#include "server/connectionGate.h"

#include <algorithm>
#include <string>

namespace taktwerk {

namespace {

using Clock = std::chrono::steady_clock;

// How long a refused connection is read and dropped before it is closed.
constexpr std::chrono::seconds CLOSING_TIME{2};
// Once this much of a refused client's input has been dropped, the connection is closed before its
// closing time ends.
constexpr std::size_t CLOSING_BYTES = 256 * 1024;

const char* reasonPhrase(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 417:
        return "Expectation Failed";
    case 431:
        return "Request Header Fields Too Large";
    case 501:
        return "Not Implemented";
    default:
        return "Error";
    }
}

int statusFor(HeadProblem problem) {
    switch (problem) {
    case HeadProblem::TooLarge:
        return 431;
    case HeadProblem::UnsupportedCoding:
        return 501;
    case HeadProblem::Expectation:
        return 417;
    case HeadProblem::Malformed:
    case HeadProblem::Incomplete:
        break;
    }
    // Malformed and Incomplete both fall through to 400.
    return 400;
}

} // namespace

ConnectionGate::ConnectionGate(Screen screen, Admit admit)
    : m_screen(std::move(screen)), m_admit(std::move(admit)) {
    // The thread starts in the body, after every member is initialised, since run uses them.
    m_thread = std::thread([this] { run(); });
}

ConnectionGate::~ConnectionGate() {
    // Joining in stop keeps run from outliving the members it uses.
    stop();
}

void ConnectionGate::adopt(platform::NativeSocket socket) {
    platform::configureAccepted(socket);
    post(Connection(socket), Phase::AwaitingHead);
}

void ConnectionGate::resume(Connection connection) {
    post(std::move(connection), Phase::AwaitingHead);
}

void ConnectionGate::closeSoftly(Connection connection) {
    // The sending side is shut first; the gate then reads and drops the client's remaining input
    // until CLOSING_TIME.
    platform::stopSending(connection.socket());
    post(std::move(connection), Phase::Closing);
}

void ConnectionGate::post(Connection connection, Phase phase) {
    {
        std::lock_guard lock(m_inboxMutex);
        if (m_stopping) {
            return; // the connection closes here
        }
        m_inbox.emplace_back(std::move(connection), phase);
    }
    m_wake.raise();
}

void ConnectionGate::stop() {
    {
        std::lock_guard lock(m_inboxMutex);
        if (m_stopping) {
            return;
        }
        // Set under the lock, so any later post drops its connection instead of queueing it.
        m_stopping = true;
    }
    // Wakes the thread out of its poll so it sees the flag; a second call has already returned
    // above.
    m_wake.raise();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    std::lock_guard lock(m_inboxMutex);
    // Connections that arrived after the thread's last pass close as they are destroyed.
    m_inbox.clear();
}

void ConnectionGate::takeInbox(Clock::time_point now) {
    std::vector<std::pair<Connection, Phase>> arrived;
    {
        std::lock_guard lock(m_inboxMutex);
        // Swapped out under the lock, so heads are parsed without holding it.
        arrived.swap(m_inbox);
    }
    for (auto& [connection, phase] : arrived) {
        auto deadline = now + (phase == Phase::Closing ? std::chrono::seconds(CLOSING_TIME)
                                                       : std::chrono::seconds(REQUEST_HEAD_TIMEOUT));
        m_waiting.push_back(Waiting{std::move(connection), phase, deadline});
        // A kept-alive connection may hold the next request already (pipelining).
        if (phase == Phase::AwaitingHead && !m_waiting.back().connection.unread().empty() &&
            !examineHead(m_waiting.back(), now)) {
            // examineHead returned false because it handed the connection to m_admit, so the
            // moved-from entry is dropped.
            m_waiting.pop_back();
        }
    }
    // Newcomers count too, so the limit holds right after they arrive.
    pushOutLongestWaiting();
}

void ConnectionGate::pushOutLongestWaiting() {
    // The entry with the earliest deadline is closed, one at a time, until the count fits.
    while (m_waiting.size() > MAX_WAITING_CONNECTIONS) {
        auto longest =
            std::min_element(m_waiting.begin(), m_waiting.end(),
                             [](const Waiting& a, const Waiting& b) { return a.deadline < b.deadline; });
        m_waiting.erase(longest);
    }
}

void ConnectionGate::refuse(Waiting& waiting, int status, Clock::time_point now) {
    std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
                         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // The answer is tiny: what the non-blocking socket does not take at once is not
    // waited for.
    platform::sendSome(waiting.connection.socket(), answer.data(), answer.size());
    platform::stopSending(waiting.connection.socket());
    // Buffered bytes are discarded; from now on the client's input is only counted as dropped.
    waiting.connection.take(waiting.connection.unread().size());
    waiting.phase = Phase::Closing;
    waiting.deadline = now + CLOSING_TIME;
}

// Returns true while the gate keeps the connection (head incomplete or refused) and false once it
// was handed on.
bool ConnectionGate::examineHead(Waiting& waiting, Clock::time_point now) {
    auto parsed = parseRequestHead(waiting.connection.unread());
    if (auto* problem = std::get_if<HeadProblem>(&parsed)) {
        // An incomplete head waits for more bytes; its deadline decides later.
        if (*problem != HeadProblem::Incomplete) {
            refuse(waiting, statusFor(*problem), now);
        }
        return true;
    }
    ParsedHead& head = std::get<ParsedHead>(parsed);
    if (auto refusal = m_screen(head.head)) {
        refuse(waiting, *refusal, now);
        return true;
    }
    m_admit(Admitted{std::move(waiting.connection), std::move(head.head), head.length});
    return false;
}

// Returns false when the connection should leave the gate: closed, broken, too much input while
// closing, or admitted.
bool ConnectionGate::receive(Waiting& waiting, Clock::time_point now) {
    char buffer[16 * 1024];
    platform::TransferResult got = platform::receiveSome(waiting.connection.socket(), buffer, sizeof buffer);
    if (got.outcome == platform::Transfer::Again) {
        return true;
    }
    if (got.outcome != platform::Transfer::Moved) {
        return false; // the client closed its side, or the connection broke
    }
    std::size_t count = got.count;
    if (waiting.phase == Phase::Closing) {
        waiting.dropped += count;
        // With 16 KiB reads, a client sending full buffers is cut off after 16 of them.
        return waiting.dropped < CLOSING_BYTES;
    }
    waiting.connection.append(buffer, count);
    // Only a new line can complete a head (or break a rule about lines).
    bool newLine = std::string_view(buffer, count).find('\n') != std::string_view::npos;
    // A head grown past MAX_HEAD_BYTES is parsed even without a new line, instead of buffering
    // more.
    if (!newLine && waiting.connection.unread().size() <= MAX_HEAD_BYTES) {
        return true;
    }
    return examineHead(waiting, now);
}

void ConnectionGate::run() {
    std::vector<platform::SocketWatch> watched;
    for (;;) {
        {
            std::lock_guard lock(m_inboxMutex);
            if (m_stopping) {
                break;
            }
        }
        auto now = Clock::now();
        takeInbox(now);
        for (auto waiting = m_waiting.begin(); waiting != m_waiting.end();) {
            // An expired head that was begun gets 408 and a new closing deadline; anything else
            // expired is erased, which closes its socket.
            if (waiting->deadline > now) {
                ++waiting;
            } else if (waiting->phase == Phase::AwaitingHead && !waiting->connection.unread().empty()) {
                refuse(*waiting, 408, now); // a head begun but not finished in time
                ++waiting;
            } else {
                waiting = m_waiting.erase(waiting); // idle, or done closing
            }
        }

        // Slot 0 is the wake handle, so slot index matches the (index - 1)-th waiting entry below;
        // m_waiting must not change between here and that loop.
        watched.assign(1, platform::SocketWatch{m_wake.watched()});
        auto nextDeadline = Clock::time_point::max();
        for (const Waiting& waiting : m_waiting) {
            watched.push_back(platform::SocketWatch{waiting.connection.socket()});
            nextDeadline = std::min(nextDeadline, waiting.deadline);
        }
        // With nothing waiting, the poll blocks until woken (-1); otherwise it waits until the
        // nearest deadline, rounded up.
        int timeout = -1;
        if (nextDeadline != Clock::time_point::max()) {
            auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextDeadline - now);
            timeout = static_cast<int>(std::max<long long>(0, wait.count()));
        }
        if (!platform::waitForSockets(watched, timeout)) {
            // A failed poll ends the thread; the remaining connections are closed after the loop.
            break;
        }
        if (watched[0].ready) {
            // New inbox entries are picked up by takeInbox on the next pass.
            m_wake.drain();
        }
        now = Clock::now();
        auto waiting = m_waiting.begin();
        for (std::size_t index = 1; index < watched.size(); ++index) {
            if (watched[index].ready && !receive(*waiting, now)) {
                waiting = m_waiting.erase(waiting);
            } else {
                ++waiting;
            }
        }
    }
    m_waiting.clear();
}

} // namespace taktwerk
