// Hands the core's wake-ups to the GTK main loop. The core wakes its shell from
// whatever thread finished work (a save on the write queue, a key derivation on the
// session's worker), but polls and timers of the web view belong to the main loop:
// the callback runs there, once for any number of wake-ups in between.
#pragma once

#include <functional>
#include <memory>

namespace taktwerk {

class MainLoopWake {
  public:
    explicit MainLoopWake(std::function<void()> onMainLoop);
    // After this the callback never runs, also not for wake-ups still on their way.
    ~MainLoopWake();
    MainLoopWake(const MainLoopWake&) = delete;
    MainLoopWake& operator=(const MainLoopWake&) = delete;

    // The function to give the core as its wake handler; safe from any thread and
    // after this object is gone.
    std::function<void()> handler() const;

    // What the owner and the handlers share: the callback and the waiting source.
    struct Shared;

  private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace taktwerk
