// Runs background work one task at a time, in the order it was posted: the
// write queue of the saves. ThreadExecutor works on a thread of its own;
// ManualExecutor runs its tasks only when a test says so.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace taktwerk {

class SerialExecutor {
  public:
    virtual ~SerialExecutor() = default;
    // Queues `task` behind every task posted before. Safe from any thread.
    virtual void post(std::function<void()> task) = 0;
};

class ThreadExecutor final : public SerialExecutor {
  public:
    ThreadExecutor();
    // Runs every task still queued, then stops the thread: a write that was
    // started is never dropped.
    ~ThreadExecutor() override;

    void post(std::function<void()> task) override;

  private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::thread m_thread;
};

class ManualExecutor final : public SerialExecutor {
  public:
    void post(std::function<void()> task) override;

    // Runs the oldest task; false when none is queued.
    bool runNext();
    // Runs tasks until none is queued, including tasks they post.
    void runAll();
    std::size_t queuedTasks() const;

  private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
};

} // namespace taktwerk
