/*
 * One background thread, started in the constructor, keeps at most one parked poll in m_parked
 * under m_mutex. park() replaces that poll and answers the older one as superseded on the caller's
 * thread. The thread asks Replies::ready, then waits on m_changed for a wake, a replacement, a
 * stop or the deadline. It hands each reply to deliver outside the lock. Every parking gets a new
 * number, so a reply computed for a poll that was replaced in the meantime is dropped.
 */
#include "server/pollParking.h"

#include <utility>

namespace taktwerk {

// m_thread is declared last, so run() starts only after every other member is constructed.
PollParking::PollParking(Replies replies, Deliver deliver, std::chrono::milliseconds maxWait)
    : m_replies(std::move(replies)), m_deliver(std::move(deliver)), m_maxWait(maxWait),
      m_thread([this] { run(); }) {}

PollParking::~PollParking() {
    stop();
}

void PollParking::park(Connection connection, bool keepAlive, std::string body) {
    std::optional<Parked> replaced;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            return; // the connection closes here
        }
        replaced = std::move(m_parked);
        m_parked = Parked{std::move(connection), keepAlive, std::move(body),
                          std::chrono::steady_clock::now() + m_maxWait, ++m_parkedCount};
        m_changed.notify_all();
    }
    // The superseded poll is answered outside the lock, so deliver may block or call park or wake
    // without deadlocking.
    if (replaced) {
        std::string reply = m_replies.superseded(replaced->body);
        m_deliver(std::move(replaced->connection), replaced->keepAlive, std::move(reply));
    }
}

void PollParking::wake() {
    std::lock_guard lock(m_mutex);
    m_woken = true;
    m_changed.notify_all();
}

void PollParking::stop() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            return;
        }
        m_stopping = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::optional<PollParking::Parked> PollParking::takeParked(std::uint64_t number) {
    if (!m_parked || m_parked->number != number) {
        return std::nullopt;
    }
    return std::exchange(m_parked, std::nullopt);
}

void PollParking::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || m_parked.has_value(); });
        if (m_stopping) {
            break;
        }
        // These are copied while locked, because ready() runs unlocked and park may replace
        // m_parked during that call.
        std::uint64_t number = m_parked->number;
        std::string body = m_parked->body;
        auto deadline = m_parked->deadline;
        // Answers may have come between the poll's first look and its parking.
        m_woken = false;
        lock.unlock();
        std::optional<std::string> reply = m_replies.ready(body);
        lock.lock();
        if (!reply) {
            // The wait returns false only when the deadline passes with the same poll still parked
            // and no wake or stop.
            bool changed = m_changed.wait_until(lock, deadline, [&] {
                return m_stopping || m_woken || !m_parked || m_parked->number != number;
            });
            if (changed) {
                continue; // look again: woken, replaced or stopping
            }
            lock.unlock();
            reply = m_replies.empty();
            lock.lock();
        }
        if (auto taken = takeParked(number)) {
            lock.unlock();
            m_deliver(std::move(taken->connection), taken->keepAlive, std::move(*reply));
            lock.lock();
        }
    }
    std::optional<Parked> last = std::exchange(m_parked, std::nullopt);
    lock.unlock();
    if (last) {
        m_deliver(std::move(last->connection), last->keepAlive, m_replies.empty());
    }
}

} // namespace taktwerk
