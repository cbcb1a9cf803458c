/*
 * Turns wake-ups from any thread into one run of a callback on the GLib main loop. The owner and
 * the handlers share a mutex-guarded Shared. A handler schedules an idle source only when none is
 * waiting and a callback is still set. The destructor clears the callback and removes a waiting
 * source.
 */
#include "desktop/mainLoopWake.h"

#include <glib.h>
#include <mutex>
#include <utility>

namespace taktwerk {

struct MainLoopWake::Shared {
    std::mutex mutex;
    std::function<void()> callback; // empty once the owner is gone
    guint source = 0;               // the idle source waiting to run, if any
};

namespace {

using SharedPointer = std::shared_ptr<MainLoopWake::Shared>;

} // namespace

MainLoopWake::MainLoopWake(std::function<void()> onMainLoop) : m_shared(std::make_shared<Shared>()) {
    m_shared->callback = std::move(onMainLoop);
}

MainLoopWake::~MainLoopWake() {
    std::lock_guard lock(m_shared->mutex);
    m_shared->callback = nullptr;
    if (m_shared->source != 0) {
        g_source_remove(m_shared->source);
        m_shared->source = 0;
    }
}

std::function<void()> MainLoopWake::handler() const {
    return [shared = m_shared] {
        std::lock_guard lock(shared->mutex);
        // A waiting source already covers this wake-up, so three wake-ups before it runs give one
        // call.
        if (!shared->callback || shared->source != 0) {
            return;
        }
        shared->source = g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                SharedPointer& state = *static_cast<SharedPointer*>(data);
                std::function<void()> callback;
                {
                    std::lock_guard inner(state->mutex);
                    // Cleared before the call, so a wake-up during it schedules another run. The
                    // callback runs unlocked because it may wake again.
                    state->source = 0;
                    callback = state->callback;
                }
                if (callback) {
                    callback();
                }
                return G_SOURCE_REMOVE;
            },
            new SharedPointer(shared), [](gpointer data) { delete static_cast<SharedPointer*>(data); });
    };
}

} // namespace taktwerk
