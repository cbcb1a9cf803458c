// Debounced, serialised saving of the state record.
//
// saveState() requests a save: ordinary requests wait DEBOUNCE_DELAY (180 ms) for
// further changes, so a burst of keystrokes leads to one write, 180 ms after the
// last request, and every request of the burst completes with that write. A
// request with SaveMode::Flush writes at once. flushPendingSave() starts the
// pending write now.
//
// A write takes its snapshot (the serialised record and the key) when it starts;
// changes after that belong to the next write. Writes run one after the other on
// the write queue (a SerialExecutor), in the order they were started. A failed
// write is not reported beyond its own completion, and the queue goes on with the
// next write.
//
// Threading: saveState(), flushPendingSave() and the hooks takeSnapshot and
// isUnlocked run in the owner's context (for example under the session lock); the
// scheduler must dispatch its timer tasks into that same context. The hooks write
// and onWritten run on the write queue.
#pragma once

#include "security/envelope.h"
#include "security/result.h"
#include "security/scheduler.h"
#include "security/serialExecutor.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace taktwerk {

// What one write stores: the record serialised and the key it is encrypted
// under, both taken when the write starts.
struct SaveSnapshot {
    std::string plainText;
    std::shared_ptr<const AesKey> key;
};

// Settles when the write is over: true when it succeeded, false when it failed.
using SaveCompletion = std::shared_future<bool>;

enum class SaveMode { Debounced, Flush };

class SaveQueue {
  public:
    static constexpr std::chrono::milliseconds DEBOUNCE_DELAY{180};
    static constexpr std::chrono::milliseconds IMMEDIATE_DELAY{0};

    struct Hooks {
        // Whether a key and a state record are held.
        std::function<bool()> isUnlocked;
        // The record and key now; nothing while locked.
        std::function<std::optional<SaveSnapshot>()> takeSnapshot;
        // Stores one snapshot.
        std::function<Status(const SaveSnapshot&)> write;
        // After each successful write, with the time it completed (optional).
        std::function<void(Scheduler::Clock::time_point)> onWritten;
    };

    SaveQueue(Scheduler& scheduler, SerialExecutor& writeQueue, Hooks hooks);
    // Cancels the timer; a pending save that was not flushed completes as failed.
    ~SaveQueue();
    SaveQueue(const SaveQueue&) = delete;
    SaveQueue& operator=(const SaveQueue&) = delete;

    // Requests a save of the current record and returns the completion of the
    // write that will store it; with SaveMode::Flush the write starts now and the
    // queue's completion is returned. While locked it completes at once and writes
    // nothing.
    SaveCompletion saveState(SaveMode mode = SaveMode::Debounced);

    // Starts the pending write now. Returns the completion of the queue: it
    // settles when every write started so far is over, whatever its outcome.
    SaveCompletion flushPendingSave();

    // The completion of the queue, without starting anything.
    SaveCompletion whenIdle() const { return m_queueCompletion; }

    bool hasPendingSave() const { return m_pending != nullptr; }

    // Drops the pending save without writing it (lock without persisting); its
    // requesters see a failed completion.
    void discardPendingSave();

  private:
    void cancelTimer();
    void onTimer(Scheduler::TaskId id);

    Scheduler& m_scheduler;
    SerialExecutor& m_writeQueue;
    Hooks m_hooks;
    std::shared_ptr<std::promise<bool>> m_pending;
    SaveCompletion m_pendingCompletion;
    std::optional<Scheduler::TaskId> m_timer;
    SaveCompletion m_queueCompletion;
    // Timer tasks hold a weak reference: a task dispatched after the queue is gone
    // does nothing.
    std::shared_ptr<SaveQueue*> m_self;
};

} // namespace taktwerk
