// One-shot timers of the core (warning refresh, save debounce). The queue only keeps
// the timers; the shell drives it: it asks nextDue() for when to wake up and calls
// runDue() then, on the thread that owns the application (see application.h).
#pragma once

#include "app/clock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace taktwerk {

using TimerId = std::uint64_t;

class TimerQueue {
  public:
    explicit TimerQueue(const Clock& clock) : m_clock(clock) {}

    // Runs `callback` once, `delay` from now. Ids are never reused.
    TimerId after(std::chrono::milliseconds delay, std::function<void()> callback);
    // Drops a pending timer; an id that already ran or was cancelled is ignored.
    void cancel(TimerId id);
    bool isPending(TimerId id) const;

    // Runs every timer that is due, earliest first; a callback may add or cancel timers.
    // Returns the number of callbacks run.
    int runDue();
    std::optional<std::chrono::steady_clock::time_point> nextDue() const;

  private:
    struct Timer {
        std::chrono::steady_clock::time_point due;
        std::function<void()> callback;
    };

    const Clock& m_clock;
    TimerId m_nextId = 1;
    std::map<TimerId, Timer> m_timers;
};

} // namespace taktwerk
