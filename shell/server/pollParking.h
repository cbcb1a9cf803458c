// Where a poll of the page waits in browser mode: parked, without a worker. One
// thread keeps the parked poll and answers it when the application has answers for
// it (wake()), when it has waited long enough (an empty reply), or when a newer poll
// takes its place (a "superseded" reply): a session has at most one waiting poll.
// The reply is handed to `deliver`, which writes it on the poll's connection.
#pragma once

#include "server/connection.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace taktwerk {

class PollParking {
  public:
    // The replies of the application (Application::pollNow, supersededPollReply,
    // emptyPollReply).
    struct Replies {
        std::function<std::optional<std::string>(std::string_view body)> ready;
        std::function<std::string(std::string_view body)> superseded;
        std::function<std::string()> empty;
    };
    // Writes `reply` on the poll's connection; `keepAlive` when the client keeps it.
    using Deliver = std::function<void(Connection connection, bool keepAlive, std::string reply)>;

    PollParking(Replies replies, Deliver deliver, std::chrono::milliseconds maxWait);
    ~PollParking();
    PollParking(const PollParking&) = delete;
    PollParking& operator=(const PollParking&) = delete;

    // Parks a poll that found nothing yet; a poll parked before answers at once.
    void park(Connection connection, bool keepAlive, std::string body);
    // The application may have answers for the parked poll. From any thread.
    void wake();
    // Answers the parked poll empty and ends the thread.
    void stop();

  private:
    struct Parked {
        Connection connection;
        bool keepAlive;
        std::string body;
        std::chrono::steady_clock::time_point deadline;
        std::uint64_t number;
    };

    void run();
    // Takes the parked poll out if it is still the one numbered `number`.
    std::optional<Parked> takeParked(std::uint64_t number);

    Replies m_replies;
    Deliver m_deliver;
    std::chrono::milliseconds m_maxWait;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Parked> m_parked;
    std::uint64_t m_parkedCount = 0;
    bool m_woken = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace taktwerk
