/*
 * Owns one socket, closed in the destructor unless ownership moved away, and the received bytes
 * with an offset up to which they were taken. A move leaves the source with NO_SOCKET and offset
 * 0, so its destructor closes nothing.
 */
#include "server/connection.h"

#include <utility>

namespace taktwerk {

Connection::~Connection() {
    if (m_socket != platform::NO_SOCKET) {
        platform::closeSocket(m_socket);
    }
}

Connection::Connection(Connection&& other) noexcept
    : m_socket(std::exchange(other.m_socket, platform::NO_SOCKET)), m_received(std::move(other.m_received)),
      m_taken(std::exchange(other.m_taken, 0)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // The socket held so far is closed before the other's is taken over.
        if (m_socket != platform::NO_SOCKET) {
            platform::closeSocket(m_socket);
        }
        m_socket = std::exchange(other.m_socket, platform::NO_SOCKET);
        m_received = std::move(other.m_received);
        m_taken = std::exchange(other.m_taken, 0);
    }
    return *this;
}

void Connection::take(std::size_t count) {
    m_taken += count;
    // Taken bytes are only skipped by the offset until all are taken; then the buffer is emptied
    // so it does not grow.
    if (m_taken >= m_received.size()) {
        m_received.clear();
        m_taken = 0;
    }
}

} // namespace taktwerk
