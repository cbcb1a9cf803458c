// Drives the application's timers in browser mode: a thread that sleeps until the
// next timer is due (or until the application wakes it) and then calls tick().
#pragma once

#include "app/application.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace taktwerk {

class TimerThread {
  public:
    explicit TimerThread(Application& application);
    ~TimerThread();
    TimerThread(const TimerThread&) = delete;
    TimerThread& operator=(const TimerThread&) = delete;

    // Timers may have changed: look again at when to wake up.
    void wake();
    void stop();

  private:
    void run();

    Application& m_application;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_woken = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace taktwerk
