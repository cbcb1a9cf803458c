/*
 * Implements the debounced save queue. saveState gathers requests under one pending promise and
 * rearms the timer; a timer expiry or a Flush calls flushPendingSave. That function takes a
 * snapshot, moves the pending promise into a step posted on the serial write queue, and makes the
 * step's completion the queue's completion. Stale timers are filtered out by their id, and timer
 * tasks reach the queue only through a weak pointer to m_self.
 */
#include "security/saveQueue.h"

#include "security/secretBytes.h"

namespace taktwerk {

namespace {

// Gives a completion that is already settled, used for the idle queue and for requests made while
// locked.
SaveCompletion settled(bool value) {
    std::promise<bool> promise;
    promise.set_value(value);
    return promise.get_future().share();
}

} // namespace

SaveQueue::SaveQueue(Scheduler& scheduler, SerialExecutor& writeQueue, Hooks hooks)
    : m_scheduler(scheduler), m_writeQueue(writeQueue), m_hooks(std::move(hooks)),
      m_queueCompletion(settled(true)), m_self(std::make_shared<SaveQueue*>(this)) {}

SaveQueue::~SaveQueue() {
    // m_self is reset first, so any timer task still queued finds an expired weak pointer and does
    // nothing.
    m_self.reset();
    discardPendingSave();
}

void SaveQueue::cancelTimer() {
    if (m_timer) {
        m_scheduler.cancel(*m_timer);
        m_timer.reset();
    }
}

void SaveQueue::discardPendingSave() {
    cancelTimer();
    if (m_pending) {
        m_pending->set_value(false);
        m_pending.reset();
    }
}

void SaveQueue::onTimer(Scheduler::TaskId id) {
    // A timer that was cancelled while it was being dispatched is stale.
    if (m_timer != id) {
        return;
    }
    m_timer.reset();
    flushPendingSave();
}

SaveCompletion SaveQueue::saveState(SaveMode mode) {
    if (!m_hooks.isUnlocked()) {
        return settled(true);
    }
    // Each request restarts the timer, so a burst writes once, DEBOUNCE_DELAY after the last
    // request.
    cancelTimer();
    if (!m_pending) {
        m_pending = std::make_shared<std::promise<bool>>();
        m_pendingCompletion = m_pending->get_future().share();
    }
    SaveCompletion completion = m_pendingCompletion;
    std::weak_ptr<SaveQueue*> self = m_self;
    auto delay = mode == SaveMode::Flush ? IMMEDIATE_DELAY : DEBOUNCE_DELAY;
    // The id is only known after runAfter returns; the task reads it from here.
    auto id = std::make_shared<Scheduler::TaskId>(0);
    *id = m_scheduler.runAfter(delay, [self, id] {
        if (auto queue = self.lock()) {
            (*queue)->onTimer(*id);
        }
    });
    m_timer = *id;
    if (mode == SaveMode::Flush) {
        // Flush still arms a zero-delay timer; flushPendingSave cancels it right away, either
        // after taking the snapshot or by discarding the pending save.
        return flushPendingSave();
    }
    return completion;
}

SaveCompletion SaveQueue::flushPendingSave() {
    if (!m_pending) {
        return m_queueCompletion;
    }
    std::optional<SaveSnapshot> snapshot = m_hooks.isUnlocked() ? m_hooks.takeSnapshot() : std::nullopt;
    if (!snapshot) {
        // Locked in the meantime: nothing can be written, and nobody must wait
        // for a write that never comes.
        discardPendingSave();
        return m_queueCompletion;
    }
    cancelTimer();
    // The promise moves into the step, so requests arriving from now on start a new pending save
    // with a new completion.
    std::shared_ptr<std::promise<bool>> taken = std::move(m_pending);
    m_pending.reset();

    auto stepDone = std::make_shared<std::promise<bool>>();
    // Steps run in posting order, so the newest step's completion settles only after all earlier
    // writes.
    m_queueCompletion = stepDone->get_future().share();
    auto step = [snapshot = std::make_shared<SaveSnapshot>(std::move(*snapshot)), write = m_hooks.write,
                 onWritten = m_hooks.onWritten, scheduler = &m_scheduler, taken, stepDone]() mutable {
        bool succeeded = false;
        try {
            succeeded = write(*snapshot).ok();
        } catch (...) {
            succeeded = false; // a failed write must not stop the queue
        }
        // The plaintext is wiped and the key reference is dropped once the write is over, whether
        // it succeeded or not.
        wipeText(snapshot->plainText);
        snapshot->key.reset();
        if (succeeded && onWritten) {
            onWritten(scheduler->now());
        }
        // Requesters of this save and waiters on the queue both see the same outcome.
        taken->set_value(succeeded);
        stepDone->set_value(succeeded);
    };
    m_writeQueue.post(std::move(step));
    return m_queueCompletion;
}

} // namespace taktwerk
