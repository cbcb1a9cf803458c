// One client connection of the loopback server: the socket (closed with the
// object) and the bytes received but not yet read by whoever serves the request.
#pragma once

#include "server/platform/socketCalls.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace taktwerk {

class Connection {
  public:
    explicit Connection(platform::NativeSocket socket) : m_socket(socket) {}
    ~Connection();
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    platform::NativeSocket socket() const { return m_socket; }

    // Received bytes not yet taken.
    std::string_view unread() const { return std::string_view(m_received).substr(m_taken); }
    void take(std::size_t count);
    void append(const char* data, std::size_t count) { m_received.append(data, count); }

  private:
    platform::NativeSocket m_socket;
    std::string m_received;
    std::size_t m_taken = 0;
};

} // namespace taktwerk
