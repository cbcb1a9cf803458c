#include "app/session.h"

#include "app/controller.h"
#include "security/secretBytes.h"
#include "security/stateHooks.h"
#include "security/statePersistence.h"

#include <future>
#include <utility>

namespace taktwerk {

AuthSubmission::~AuthSubmission() {
    wipeText(password);
    wipeText(repetition);
    wipeText(recoveryPhrase);
    for (std::string& answer : answers) {
        wipeText(answer);
    }
}

Session::Session(LocalStore& store, const Clock& clock, TimerQueue& timers, Controller& controller,
                 RunInBackground runInBackground)
    : m_store(store), m_clock(clock), m_controller(controller), m_runInBackground(std::move(runInBackground)),
      m_scheduler(clock, timers), m_saveQueue(m_scheduler, m_writeQueue, saveHooks()) {}

Session::~Session() {
    // A flow still deriving its key finishes first: it reports to this session.
    std::promise<void> drained;
    m_worker.post([&drained] { drained.set_value(); });
    drained.get_future().wait();
}

SaveQueue::Hooks Session::saveHooks() {
    SaveQueue::Hooks hooks = encryptedStateHooks(m_store);
    hooks.isUnlocked = [this] { return m_data.has_value() && m_controller.hasState(); };
    hooks.takeSnapshot = [this]() -> std::optional<SaveSnapshot> {
        if (!m_data || !m_controller.hasState()) {
            return std::nullopt;
        }
        return SaveSnapshot{serializeState(m_controller.state()), m_data->cryptoKey};
    };
    // Runs on the write queue. The status line is set through the worker, so a
    // caller that waits for a write under the session lock never waits on itself.
    hooks.onWritten = [this](Scheduler::Clock::time_point writtenAt) {
        m_worker.post([this, writtenAt] {
            m_runInBackground([writtenAt](Controller& controller) { controller.noteSaved(writtenAt); });
        });
    };
    return hooks;
}

void Session::requestSave() {
    m_saveQueue.saveState();
}

void Session::flush() {
    m_saveQueue.flushPendingSave().wait();
}

void Session::submit(AuthSubmission submission) {
    if (m_flowRunning || m_data) {
        return;
    }
    m_flowRunning = true;
    std::uint64_t generation = ++m_flowGeneration;
    m_controller.setAuthBusy(true);
    auto shared = std::make_shared<AuthSubmission>(std::move(submission));
    m_worker.post([this, shared, generation, today = localIsoDate(m_clock.now())]() mutable {
        auto result = std::make_shared<Result<UnlockedData>>(runFlow(*shared, today));
        shared.reset();
        m_runInBackground(
            [this, generation, result](Controller&) { finishFlow(generation, std::move(*result)); });
    });
}

bool Session::abandonFlow() {
    bool wasRunning = m_flowRunning;
    ++m_flowGeneration;
    m_flowRunning = false;
    return wasRunning;
}

Result<UnlockedData> Session::runFlow(const AuthSubmission& submission, const std::string& today) {
    StateHooks hooks = applicationStateHooks(today);
    switch (submission.kind) {
    case AuthSubmission::Kind::Setup:
        return setupPassword(m_store, submission.password, submission.repetition, hooks);
    case AuthSubmission::Kind::Unlock:
        return unlockWithPassword(m_store, submission.password, hooks);
    case AuthSubmission::Kind::RecoveryKey:
        return recoverWithKey(m_store, submission.recoveryPhrase, submission.password, submission.repetition,
                              hooks);
    case AuthSubmission::Kind::RecoveryQuestions:
        return recoverWithQuestions(m_store, submission.answers, submission.password, submission.repetition,
                                    hooks);
    }
    return Failure{UNLOCK_FAILED_MESSAGE};
}

void Session::finishFlow(std::uint64_t generation, Result<UnlockedData> result) {
    if (generation != m_flowGeneration) {
        // Overruled by a page start or a lock; whatever it unlocked is dropped here
        // (key bytes wiped with the result). It may have stored new metadata.
        if (!m_flowRunning) {
            m_controller.refreshAuthMode();
        }
        return;
    }
    m_flowRunning = false;
    m_controller.setAuthBusy(false);
    if (!result) {
        m_controller.showAuthMessage(result.error().empty() ? UNLOCK_FAILED_MESSAGE : result.error());
        return;
    }
    UnlockedData data = std::move(result).value();
    Json state = std::move(data.state); // leaves null behind: the session keeps only the key
    bool recordStored = data.recordStored;
    m_data = std::move(data);
    m_controller.enterUnlocked(std::move(state));
    if (recordStored) {
        // The store holds exactly this record: writing it again would only repeat
        // the flow's write.
        m_controller.noteSaved(m_scheduler.now());
    } else {
        m_saveQueue.saveState(SaveMode::Flush);
    }
}

void Session::endUnlocked(LockPersist persist) {
    if (!m_data) {
        return;
    }
    lockApp(m_saveQueue, *m_data, persist);
    m_data.reset();
}

bool Session::runKeyWork(KeyWork work) {
    if (!m_data || m_keyWorkRunning) {
        return false;
    }
    m_keyWorkRunning = true;
    // A copy: a lock meanwhile wipes the session's key, not the one the work uses.
    auto key = std::make_shared<SecretBytes>(m_data->dataKeyBytes);
    std::uint64_t page = m_controller.pageStarts();
    m_worker.post([this, key, page, work = std::move(work)]() mutable {
        auto done = std::make_shared<KeyWorkDone>(work(m_store, *key));
        key.reset();
        work = nullptr;
        m_runInBackground([this, page, done](Controller& controller) {
            m_keyWorkRunning = false;
            if (controller.pageStarts() == page && m_data && *done) {
                (*done)(controller);
            }
        });
    });
    return true;
}

} // namespace taktwerk
