// The stream through which the HTTP library reads one request of a connection and
// writes its answer. Reading is bounded: at most `readBudget` bytes (head and body,
// however the body is framed) and only until `readDeadline`; beyond either, reads
// fail and the library answers with an error. The answer is collected and sent in
// large pieces, so a small answer leaves in one packet.
#pragma once

#include "server/connection.h"

#include <chrono>
#include <cstddef>
#include <httplib.h>
#include <string>

namespace taktwerk {

class BoundedStream final : public httplib::Stream {
  public:
    BoundedStream(Connection& connection, std::size_t readBudget,
                  std::chrono::steady_clock::time_point readDeadline);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override;

    // Sends what is still collected; false when the client did not take it in time.
    bool finish();
    // The status of the answer written (0 before anything was written).
    int status() const { return m_status; }
    // A read went beyond the budget or the deadline, or a write failed.
    bool failed() const { return m_readFailed || m_writeFailed; }

  private:
    // Until the socket is readable (or writable) or the deadline has passed.
    bool waitUntil(bool forWriting, std::chrono::steady_clock::time_point deadline) const;
    bool sendCollected();

    Connection& m_connection;
    std::size_t m_budget;
    std::size_t m_delivered = 0;
    std::chrono::steady_clock::time_point m_readDeadline;
    std::string m_collected;
    int m_status = 0;
    bool m_readFailed = false;  // the answer may still go out (an error)
    bool m_writeFailed = false; // nothing more goes out
};

} // namespace taktwerk
