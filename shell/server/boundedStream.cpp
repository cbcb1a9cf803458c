#include "server/boundedStream.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace taktwerk {

namespace {

using Clock = std::chrono::steady_clock;

// Collected answer bytes are sent once this much is together.
constexpr std::size_t SEND_PIECE = 64 * 1024;
// How long a client may take to take in a piece of the answer.
constexpr std::chrono::seconds SEND_TIMEOUT{10};

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

} // namespace

BoundedStream::BoundedStream(Connection& connection, std::size_t readBudget, Clock::time_point readDeadline)
    : m_connection(connection), m_budget(readBudget), m_readDeadline(readDeadline) {}

bool BoundedStream::waitUntil(short events, Clock::time_point deadline) const {
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd watched{m_connection.socket(), events, 0};
        int ready = poll(&watched, 1, static_cast<int>(left));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

bool BoundedStream::is_readable() const {
    return !m_connection.unread().empty() || waitUntil(POLLIN, m_readDeadline);
}

bool BoundedStream::is_writable() const {
    return !m_writeFailed;
}

ssize_t BoundedStream::read(char* ptr, size_t size) {
    if (m_delivered >= m_budget) {
        m_readFailed = true;
        return -1;
    }
    size = std::min(size, m_budget - m_delivered);
    while (m_connection.unread().empty()) {
        if (!waitUntil(POLLIN, m_readDeadline)) {
            m_readFailed = true;
            return -1;
        }
        char buffer[64 * 1024];
        ssize_t got = recv(m_connection.socket(), buffer, sizeof buffer, 0);
        if (got == 0) {
            return 0; // the client closed its side
        }
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                continue;
            }
            m_readFailed = true;
            return -1;
        }
        m_connection.append(buffer, static_cast<std::size_t>(got));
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
    int status = m_status == 0 && piece.size() >= 12 && piece.starts_with("HTTP/1.")
                     ? std::atoi(std::string(piece.substr(9, 3)).c_str())
                     : 0;
    bool interim = status >= 100 && status < 200; // "100 Continue": the client waits for it
    if (status >= 200) {
        m_status = status;
    }
    m_collected.append(piece);
    if ((interim || m_collected.size() >= SEND_PIECE) && !sendCollected()) {
        return -1;
    }
    return static_cast<ssize_t>(size);
}

bool BoundedStream::sendCollected() {
    std::size_t sent = 0;
    auto deadline = Clock::now() + SEND_TIMEOUT;
    while (sent < m_collected.size()) {
        ssize_t written =
            send(m_connection.socket(), m_collected.data() + sent, m_collected.size() - sent, MSG_NOSIGNAL);
        if (written >= 0) {
            sent += static_cast<std::size_t>(written);
            continue;
        }
        if ((errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) || !waitUntil(POLLOUT, deadline)) {
            m_writeFailed = true;
            m_collected.clear();
            return false;
        }
    }
    m_collected.clear();
    return true;
}

bool BoundedStream::finish() {
    return !m_writeFailed && sendCollected();
}

void BoundedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(m_connection.socket(), reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        addressOf(address, ip, port);
    }
}

void BoundedStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(m_connection.socket(), reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        addressOf(address, ip, port);
    }
}

socket_t BoundedStream::socket() const {
    return m_connection.socket();
}

} // namespace taktwerk
