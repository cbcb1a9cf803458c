// The unlocked session: the data key while the application is unlocked, the
// encrypted save queue behind every change of the state record, and the flows of
// the authentication overlay.
//
// Key derivation takes a good part of a second, so a flow runs on a worker thread
// and hands its result back through the application (runInBackground); only one
// flow runs at a time. Writes run on a queue of their own. Every other call comes
// from the controller under the session lock.
#pragma once

#include "app/backupImport.h"
#include "app/clock.h"
#include "app/saveTarget.h"
#include "app/timerQueue.h"
#include "app/timerScheduler.h"
#include "security/authFlows.h"
#include "security/localStore.h"
#include "security/saveQueue.h"
#include "security/serialExecutor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace taktwerk {

class Controller;

// What the overlay's submit asks for, with the secrets typed. The texts are wiped
// when the submission is dropped.
struct AuthSubmission {
    enum class Kind { Setup, Unlock, RecoveryKey, RecoveryQuestions };

    Kind kind = Kind::Unlock;
    std::string password;   // the password, or the new password of a recovery
    std::string repetition; // its repetition (set-up and recovery)
    std::string recoveryPhrase;
    std::vector<std::string> answers; // in the order of the stored questions

    AuthSubmission() = default;
    AuthSubmission(const AuthSubmission&) = delete;
    AuthSubmission& operator=(const AuthSubmission&) = delete;
    AuthSubmission(AuthSubmission&&) = default;
    AuthSubmission& operator=(AuthSubmission&&) = default;
    ~AuthSubmission();
};

class Session final : public SaveTarget {
  public:
    // Runs work on the controller under the session lock, from any thread.
    using RunInBackground = std::function<void(std::function<void(Controller&)>)>;

    Session(LocalStore& store, const Clock& clock, TimerQueue& timers, Controller& controller,
            RunInBackground runInBackground);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A change of the state record: saved after the debounce.
    void requestSave() override;
    // Writes the pending save now and waits until it is stored.
    void flush() override;

    bool isUnlocked() const { return m_data.has_value(); }
    bool isFlowRunning() const { return m_flowRunning; }

    // Starts the flow of the overlay's submit on the worker thread; ignored while a
    // flow runs or the session is unlocked. The controller shows that it works and,
    // when the flow is over, either enters the application or shows the message.
    void submit(AuthSubmission submission);

    // A page start or "Sperren" overrules a flow that is still running: when its
    // result arrives it is dropped (the key wiped), the application stays locked,
    // and only the overlay is brought up to date with what the flow stored. Returns
    // whether a flow was running.
    bool abandonFlow();

    // Ends the unlocked state: with Persist the record is written first (and waited
    // for); with Discard a pending save is dropped and a running write awaited. Then
    // the key is dropped. Does nothing while locked.
    void endUnlocked(LockPersist persist = LockPersist::Persist);

    // Work of the security settings that derives keys (password change, recovery
    // key, security questions). `work` runs on the worker thread with the store and a
    // copy of the data key (wiped afterwards) and returns what is to happen then;
    // that runs on the controller under the session lock, unless the page was
    // started anew or locked meanwhile (it is dropped then). Returns false, and runs
    // nothing, while locked or while such work is still running.
    using KeyWorkDone = std::function<void(Controller&)>;
    using KeyWork = std::function<KeyWorkDone(LocalStore&, const SecretBytes&)>;
    bool runKeyWork(KeyWork work);
    bool isKeyWorkRunning() const { return m_keyWorkRunning; }
    // For the backup import (backupImport.h): its state, the store, the save queue,
    // the timers, work on the worker thread (key derivation) and its way back.
    BackupImportState& backupImport() { return m_backupImport; }
    LocalStore& store() { return m_store; }
    SaveQueue& saveQueue() { return m_saveQueue; }
    Scheduler& scheduler() { return m_scheduler; }
    void runOnWorker(std::function<void()> work) { m_worker.post(std::move(work)); }
    void runInBackground(std::function<void(Controller&)> work) { m_runInBackground(std::move(work)); }

  private:
    Result<UnlockedData> runFlow(const AuthSubmission& submission, const std::string& today);
    void finishFlow(std::uint64_t generation, Result<UnlockedData> result);
    SaveQueue::Hooks saveHooks();

    LocalStore& m_store;
    const Clock& m_clock;
    Controller& m_controller;
    RunInBackground m_runInBackground;
    TimerQueueScheduler m_scheduler;
    std::optional<UnlockedData> m_data; // key and key bytes; the record lives in the controller
    bool m_flowRunning = false;
    bool m_keyWorkRunning = false;
    // Counts submits and abandonments; a flow's result counts only while it still
    // holds the number its submit saw.
    std::uint64_t m_flowGeneration = 0;
    BackupImportState m_backupImport;
    // Destroyed in reverse order: the save queue first, then the write queue (whose
    // last writes report to the worker), then the worker.
    ThreadExecutor m_worker;
    ThreadExecutor m_writeQueue;
    SaveQueue m_saveQueue;
};

} // namespace taktwerk
