// The save queue's timers on the application's own timer queue: its debounce timer
// then fires in Application::tick, under the session lock, where the state record
// may be read.
#pragma once

#include "app/clock.h"
#include "app/timerQueue.h"
#include "security/scheduler.h"

namespace taktwerk {

class TimerQueueScheduler final : public Scheduler {
  public:
    TimerQueueScheduler(const taktwerk::Clock& clock, TimerQueue& timers)
        : m_clock(clock), m_timers(timers) {}

    Clock::time_point now() const override { return m_clock.now(); }
    TaskId runAfter(std::chrono::milliseconds delay, std::function<void()> task) override {
        return m_timers.after(delay, std::move(task));
    }
    void cancel(TaskId id) override { m_timers.cancel(id); }

  private:
    const taktwerk::Clock& m_clock;
    TimerQueue& m_timers;
};

} // namespace taktwerk
