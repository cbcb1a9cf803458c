// Timers and the wall clock of the core, behind one interface so that tests can
// drive time by hand (ManualScheduler) while the application uses a real timer
// thread (ThreadScheduler).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace taktwerk {

class Scheduler {
  public:
    using TaskId = std::uint64_t;
    using Clock = std::chrono::system_clock;

    virtual ~Scheduler() = default;

    // The current wall-clock time (for "Gespeichert HH:MM"). Safe from any thread.
    virtual Clock::time_point now() const = 0;

    // Runs `task` once after `delay`, unless cancelled before. Tasks due at the
    // same time run in the order they were started.
    virtual TaskId runAfter(std::chrono::milliseconds delay, std::function<void()> task) = 0;

    // Cancels a task that has not started; nothing for one that ran or was cancelled.
    virtual void cancel(TaskId id) = 0;
};

// Timers on a thread of their own. A due task is handed to `dispatch`, which runs
// it where the owner's data may be touched, for example under the session lock;
// without a dispatch function the task runs directly on the timer thread. A task
// that is being dispatched when it is cancelled may still run, so owners check
// that the task is still the one they expect.
class ThreadScheduler final : public Scheduler {
  public:
    using Dispatch = std::function<void(const std::function<void()>&)>;

    explicit ThreadScheduler(Dispatch dispatch = nullptr);
    // Stops the thread; tasks not yet due are dropped.
    ~ThreadScheduler() override;

    Clock::time_point now() const override { return Clock::now(); }
    TaskId runAfter(std::chrono::milliseconds delay, std::function<void()> task) override;
    void cancel(TaskId id) override;

  private:
    void run();

    Dispatch m_dispatch;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Ordered by due time, then by id, which grows with every task.
    std::map<std::pair<std::chrono::steady_clock::time_point, TaskId>, std::function<void()>> m_tasks;
    TaskId m_nextId = 1;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace taktwerk
