/*
 * Runs timers on one background thread. runAfter files each task in a map keyed by due time and
 * id, under the mutex, and wakes the thread. The thread sleeps until the earliest task is due,
 * removes it, and runs it through the dispatch function with the mutex released. The destructor
 * sets m_stopping and joins the thread.
 */
#include "security/scheduler.h"

namespace taktwerk {

ThreadScheduler::ThreadScheduler(Dispatch dispatch) : m_dispatch(std::move(dispatch)) {
    m_thread = std::thread([this] { run(); });
}

ThreadScheduler::~ThreadScheduler() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

Scheduler::TaskId ThreadScheduler::runAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    TaskId id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        m_tasks.emplace(std::make_pair(std::chrono::steady_clock::now() + delay, id), std::move(task));
    }
    m_wake.notify_all();
    return id;
}

void ThreadScheduler::cancel(TaskId id) {
    std::lock_guard lock(m_mutex);
    // The search is linear because the map is keyed by due time first; an unknown or finished id
    // is ignored.
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        if (it->first.second == id) {
            m_tasks.erase(it);
            return;
        }
    }
}

void ThreadScheduler::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_tasks.empty()) {
            // Each wake-up checks again from the start, since a stop, an earlier task or a
            // spurious wake-up may be the cause.
            m_wake.wait(lock);
            continue;
        }
        auto first = m_tasks.begin();
        if (first->first.first > std::chrono::steady_clock::now()) {
            m_wake.wait_until(lock, first->first.first);
            continue;
        }
        std::function<void()> task = std::move(first->second);
        m_tasks.erase(first);
        // The task may take the owner's lock and start new timers: run it unlocked.
        lock.unlock();
        if (m_dispatch) {
            m_dispatch(task);
        } else {
            task();
        }
        lock.lock();
    }
}

} // namespace taktwerk
