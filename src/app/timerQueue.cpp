/*
 * Holds one-shot callbacks keyed by increasing id, each with a due time on the clock's steady
 * time. after adds one, cancel and isPending look it up by id, runDue fires the due ones one at a
 * time, and nextDue tells the driver when to call runDue next.
 */
#include "app/timerQueue.h"

namespace taktwerk {

TimerId TimerQueue::after(std::chrono::milliseconds delay, std::function<void()> callback) {
    TimerId id = m_nextId++;
    m_timers.emplace(id, Timer{m_clock.steadyNow() + delay, std::move(callback)});
    return id;
}

void TimerQueue::cancel(TimerId id) {
    m_timers.erase(id);
}

bool TimerQueue::isPending(TimerId id) const {
    return m_timers.contains(id);
}

int TimerQueue::runDue() {
    int run = 0;
    for (;;) {
        // The time is read again each round, so a timer added by a callback with no delay runs
        // within the same call.
        auto now = m_clock.steadyNow();
        auto earliest = m_timers.end();
        // A full scan per round. The map is ordered by id and only a strictly earlier due time
        // replaces the pick, so ties go to the older timer.
        for (auto timer = m_timers.begin(); timer != m_timers.end(); ++timer) {
            // Equal due times run in the order they were added (ascending ids).
            if (timer->second.due <= now &&
                (earliest == m_timers.end() || timer->second.due < earliest->second.due)) {
                earliest = timer;
            }
        }
        if (earliest == m_timers.end()) {
            return run;
        }
        // The timer is taken out before its callback runs, so the callback may add or cancel
        // timers, and cancelling its own id does nothing.
        std::function<void()> callback = std::move(earliest->second.callback);
        m_timers.erase(earliest);
        callback();
        ++run;
    }
}

std::optional<std::chrono::steady_clock::time_point> TimerQueue::nextDue() const {
    // Returns nothing for an empty queue; a returned time may already be past.
    std::optional<std::chrono::steady_clock::time_point> due;
    for (const auto& [id, timer] : m_timers) {
        if (!due || timer.due < *due) {
            due = timer.due;
        }
    }
    return due;
}

} // namespace taktwerk
