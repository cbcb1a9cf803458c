/*
 * Keeps waiting tasks in a map ordered by due time and then by id, so tasks due at the same time
 * run in the order they were scheduled. advance() takes them from the front of the map and sets
 * the clock to each task's due time before running it.
 */
#include "security/manualScheduler.h"

namespace taktwerk {

ManualScheduler::ManualScheduler(Clock::time_point start) : m_now(start) {}

Scheduler::Clock::time_point ManualScheduler::now() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

Scheduler::TaskId ManualScheduler::runAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    std::lock_guard lock(m_mutex);
    TaskId id = m_nextId++;
    // Pairing the due time with a fresh id keeps every key unique, even for equal times.
    m_tasks.emplace(std::make_pair(m_now + delay, id), std::move(task));
    return id;
}

void ManualScheduler::cancel(TaskId id) {
    std::lock_guard lock(m_mutex);
    // The map is ordered by time, so the id is found by linear search. An id that is unknown or
    // has already run is ignored.
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        if (it->first.second == id) {
            m_tasks.erase(it);
            return;
        }
    }
}

void ManualScheduler::advance(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_mutex);
    Clock::time_point end = m_now + duration;
    while (!m_tasks.empty() && m_tasks.begin()->first.first <= end) {
        auto first = m_tasks.begin();
        m_now = first->first.first;
        std::function<void()> task = std::move(first->second);
        m_tasks.erase(first);
        // The lock is released while the task runs, so the task may call now(), runAfter() or
        // cancel(). A task it schedules that falls due before `end` runs in this same loop.
        lock.unlock();
        task();
        lock.lock();
    }
    m_now = end;
}

std::size_t ManualScheduler::pendingTasks() const {
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

} // namespace taktwerk
