/*
 * A worker thread waits on a condition variable until the application's next timer is due, then
 * calls tick(); wake() makes it ask for the due time again, and stop() ends the thread and joins
 * it.
 */
#include "server/timerThread.h"

namespace taktwerk {

// m_thread is declared last, so the mutex and flags exist before run() starts on the new thread.
TimerThread::TimerThread(Application& application)
    : m_application(application), m_thread([this] { run(); }) {}

TimerThread::~TimerThread() {
    stop();
}

void TimerThread::wake() {
    std::lock_guard lock(m_mutex);
    m_woken = true;
    m_changed.notify_one();
}

void TimerThread::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_changed.notify_one();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void TimerThread::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // Cleared before the unlocked query, so a wake() during nextTimerDue() still cuts short
        // the wait that follows.
        m_woken = false;
        lock.unlock();
        auto due = m_application.nextTimerDue();
        lock.lock();
        if (m_stopping) {
            break;
        }
        auto wakeUp = [this] { return m_woken || m_stopping; };
        if (!due) {
            m_changed.wait(lock, wakeUp);
            continue;
        }
        if (m_changed.wait_until(lock, *due, wakeUp)) {
            continue;
        }
        lock.unlock();
        // tick() runs the wake handler, which calls wake(): take no lock around it.
        m_application.tick();
        lock.lock();
    }
}

} // namespace taktwerk
