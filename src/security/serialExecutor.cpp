/*
 * ThreadExecutor passes posted tasks through a mutex-guarded deque to one worker thread, started
 * in the constructor, which runs them one at a time in posting order. ManualExecutor only queues
 * tasks until runNext or runAll pops them and runs them on the caller's thread.
 */
#include "security/serialExecutor.h"

namespace taktwerk {

ThreadExecutor::ThreadExecutor() {
    m_thread = std::thread([this] { run(); });
}

ThreadExecutor::~ThreadExecutor() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ThreadExecutor::post(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_all();
}

void ThreadExecutor::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The predicate also guards against spurious wake-ups.
        m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
        if (m_tasks.empty()) {
            return; // stopping, and everything posted has run
        }
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        // The lock is released while the task runs, so post from other threads or from the task
        // itself does not deadlock.
        lock.unlock();
        task();
        lock.lock();
    }
}

void ManualExecutor::post(std::function<void()> task) {
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

bool ManualExecutor::runNext() {
    std::function<void()> task;
    {
        std::lock_guard lock(m_mutex);
        if (m_tasks.empty()) {
            return false;
        }
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
    }
    // Runs outside the lock, so a task may post more tasks, and runAll then runs those too.
    task();
    return true;
}

void ManualExecutor::runAll() {
    while (runNext()) {
    }
}

std::size_t ManualExecutor::queuedTasks() const {
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

} // namespace taktwerk
