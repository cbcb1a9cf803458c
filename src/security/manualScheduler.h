// A scheduler whose time moves only when a test says so. advance() runs every
// task that falls due, in due order, each at its own due time (now() reports that
// time while it runs).
#pragma once

#include "security/scheduler.h"

#include <cstddef>

namespace taktwerk {

class ManualScheduler final : public Scheduler {
  public:
    explicit ManualScheduler(Clock::time_point start = Clock::time_point{});

    Clock::time_point now() const override;
    TaskId runAfter(std::chrono::milliseconds delay, std::function<void()> task) override;
    void cancel(TaskId id) override;

    // Moves time forward by `duration`, running the tasks due on the way.
    void advance(std::chrono::milliseconds duration);

    // Number of tasks waiting.
    std::size_t pendingTasks() const;

  private:
    mutable std::mutex m_mutex;
    Clock::time_point m_now;
    std::map<std::pair<Clock::time_point, TaskId>, std::function<void()>> m_tasks;
    TaskId m_nextId = 1;
};

} // namespace taktwerk
