/*
 * Implements the HTTP library's stream over one Connection. Reads first use bytes already buffered
 * in the connection, then wait on the socket until the read deadline, and stop at the byte budget.
 * Writes gather in m_collected and leave in pieces of SEND_PIECE, while an interim status goes out
 * at once. write also takes the status code from the status line, for status(). finish must be
 * called after the library is done so the rest is sent; failed() reports whether reading or
 * writing gave up.
 */
#include "server/boundedStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace taktwerk {

namespace {

using Clock = std::chrono::steady_clock;

// Collected answer bytes are sent once this much is together.
constexpr std::size_t SEND_PIECE = 64 * 1024;
// How long a client may take to take in a piece of the answer.
constexpr std::chrono::seconds SEND_TIMEOUT{10};

} // namespace

BoundedStream::BoundedStream(Connection& connection, std::size_t readBudget, Clock::time_point readDeadline)
    : m_connection(connection), m_budget(readBudget), m_readDeadline(readDeadline) {}

bool BoundedStream::waitUntil(bool forWriting, Clock::time_point deadline) const {
    std::vector<platform::SocketWatch> watched{{m_connection.socket(), forWriting}};
    for (;;) {
        // The time left is rounded up to whole milliseconds, so a deadline 0.4 ms away still waits
        // 1 ms instead of polling with 0. A wake-up without the socket ready loops and recomputes.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        if (!platform::waitForSockets(watched, static_cast<int>(left))) {
            return false;
        }
        if (watched.front().ready) {
            return true;
        }
    }
}

bool BoundedStream::is_readable() const {
    // Buffered bytes count as readable without touching the socket.
    return !m_connection.unread().empty() || waitUntil(false, m_readDeadline);
}

bool BoundedStream::is_writable() const {
    return !m_writeFailed;
}

ssize_t BoundedStream::read(char* ptr, size_t size) {
    // Once the budget is used, every further read fails and marks the stream, so with a budget of
    // 1000 the library never gets byte 1001.
    if (m_delivered >= m_budget) {
        m_readFailed = true;
        return -1;
    }
    // With a budget of 1000 and 900 delivered, a request for 4096 bytes is cut to 100.
    size = std::min(size, m_budget - m_delivered);
    while (m_connection.unread().empty()) {
        if (!waitUntil(false, m_readDeadline)) {
            m_readFailed = true;
            return -1;
        }
        char buffer[64 * 1024];
        platform::TransferResult got = platform::receiveSome(m_connection.socket(), buffer, sizeof buffer);
        if (got.outcome == platform::Transfer::Closed) {
            return 0; // the client closed its side
        }
        // Nothing was there after all; the loop waits again against the same deadline.
        if (got.outcome == platform::Transfer::Again) {
            continue;
        }
        if (got.outcome == platform::Transfer::Failed) {
            m_readFailed = true;
            return -1;
        }
        // Received bytes go into the connection first; whatever this read does not return stays
        // there for later reads.
        m_connection.append(buffer, got.count);
    }
    std::string_view unread = m_connection.unread();
    std::size_t count = std::min(size, unread.size());
    std::memcpy(ptr, unread.data(), count);
    m_connection.take(count);
    m_delivered += count;
    return static_cast<ssize_t>(count);
}

ssize_t BoundedStream::write(const char* ptr, size_t size) {
    if (m_writeFailed) {
        return -1;
    }
    // The library writes a status line and its header fields in one piece.
    std::string_view piece(ptr, size);
    // Only while no final status is known: in "HTTP/1.1 200 OK" the characters 9 to 11 are "200".
    int status = m_status == 0 && piece.size() >= 12 && piece.starts_with("HTTP/1.")
                     ? std::atoi(std::string(piece.substr(9, 3)).c_str())
                     : 0;
    bool interim = status >= 100 && status < 200; // "100 Continue": the client waits for it
    // An interim status is not kept, so the final status line written after it is still parsed.
    if (status >= 200) {
        m_status = status;
    }
    m_collected.append(piece);
    // Other bytes wait until 64 KiB are together or finish is called.
    if ((interim || m_collected.size() >= SEND_PIECE) && !sendCollected()) {
        return -1;
    }
    return static_cast<ssize_t>(size);
}

bool BoundedStream::sendCollected() {
    std::size_t sent = 0;
    // One SEND_TIMEOUT covers the whole batch. On failure or timeout the rest is discarded and
    // every later write fails.
    auto deadline = Clock::now() + SEND_TIMEOUT;
    while (sent < m_collected.size()) {
        platform::TransferResult written =
            platform::sendSome(m_connection.socket(), m_collected.data() + sent, m_collected.size() - sent);
        if (written.outcome == platform::Transfer::Moved) {
            sent += written.count;
            continue;
        }
        if (written.outcome != platform::Transfer::Again || !waitUntil(true, deadline)) {
            m_writeFailed = true;
            m_collected.clear();
            return false;
        }
    }
    m_collected.clear();
    return true;
}

bool BoundedStream::finish() {
    // After a failed write nothing more is sent.
    return !m_writeFailed && sendCollected();
}

void BoundedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    platform::socketAddress(m_connection.socket(), platform::SocketEnd::Peer, ip, port);
}

void BoundedStream::get_local_ip_and_port(std::string& ip, int& port) const {
    platform::socketAddress(m_connection.socket(), platform::SocketEnd::Local, ip, port);
}

socket_t BoundedStream::socket() const {
    return static_cast<socket_t>(m_connection.socket());
}

} // namespace taktwerk
