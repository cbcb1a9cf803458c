// The controller of the user interface: it holds the state record (while the
// application is entered), the view state and the status line, switches views and
// runs the render cycle. Every operation writes what changed on the page into the
// answer under construction (takeAnswer()).
//
// All calls come from one thread at a time (Application serialises them), so the
// controller has no locks of its own. Timer callbacks run through the TimerQueue on
// that same thread.
#pragma once

#include "app/answer.h"
#include "app/authView.h"
#include "app/clock.h"
#include "app/info/licenseData.h"
#include "app/saveTarget.h"
#include "app/timerQueue.h"
#include "app/viewState.h"
#include "app/warningItems.h"
#include "calculations/json.h"
#include "calculations/rules/warningSeverity.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace taktwerk {

class LocalStore;
class Session;

inline constexpr const char* INITIAL_STATUS = "Automatisch gespeichert";
inline constexpr const char* NOTICES_OPEN_STATUS =
    "Bitte bestätigen Sie zuerst die noch offenen wichtigen Hinweise.";
inline constexpr std::chrono::milliseconds WARNING_REFRESH_AFTER_SAVE{700};
inline constexpr std::chrono::milliseconds WARNING_REFRESH_AFTER_RENDER{250};
// Work a view leaves for after its first answer (a figure that takes longer to compute).
inline constexpr std::chrono::milliseconds DEFERRED_VIEW_WORK{20};

class Controller {
  public:
    // `store` may be null when the local store could not be opened; `storeError` then
    // says why and is shown in the status line.
    Controller(const Clock& clock, TimerQueue& timers, LocalStore* store, std::string storeError = {});

    // Page start: an unlocked session is ended (its record written first), the
    // record and the view state are dropped, and the overlay shows set-up or unlock.
    // "Sperren" runs the same.
    void startPage();

    // The overlay's start: set-up without metadata, else the unlock form with the
    // recovery choices the metadata offers.
    void initializeSecurity();
    // A flow overruled by a page start ended: when it changed what the store offers
    // (set-up done meanwhile), the overlay shows the form that fits now.
    void refreshAuthMode();
    // Switches the overlay to the form of a recovery with the key or the questions.
    void showRecoveryAuth(RecoveryMode mode);
    // A flow of the overlay runs: the submit waits.
    void setAuthBusy(bool busy);
    // A flow failed: its message in the overlay's status line.
    void showAuthMessage(std::string message);
    // A flow succeeded: the overlay's fields are emptied, the overlay gives way to
    // the application, which starts with `state`.
    void enterUnlocked(Json state);
    const AuthView& authView() const { return m_auth; }

    // Enters the application with the current state record: the warnings page first
    // while system notices are open, selectors filled, first render.
    void enterApplication();

    void populateSelectors();
    // Changes the active view; refused to the warnings page while notices are open.
    void switchView(std::string_view viewName);
    // The render cycle.
    void render();
    void updateNavigationLockState();
    // Every save request: a new data revision, the warning cache is stale.
    void invalidateDerivedCaches();
    // Recomputes the warning badge after `delay`, unless a newer change or the
    // warnings page takes over.
    void scheduleWarningRefresh(std::chrono::milliseconds delay = WARNING_REFRESH_AFTER_SAVE);
    // Runs `work` shortly after the current answer has gone out, unless the record
    // changed, the application locked or another view was shown meanwhile. A newer
    // request replaces one still waiting.
    void deferViewWork(std::function<void()> work);
    // Runs `work` right after the current answer has gone out; what it writes on the
    // page travels with the poll. Dropped when the page starts afresh (or locks) before.
    void runAfterAnswer(std::function<void()> work);
    // After every change of the state record: invalidate, plan the refresh, save.
    void requestSave();
    // A save request written at once; returns when the write is over (also when it
    // failed: the change then lives in memory until a later write succeeds). A
    // message set after it stays until the next save or message.
    void saveNow();

    void selectMonth(std::string_view monthKey);
    void acknowledgeNotice(std::string_view noticeId);
    // "Zur Übersicht" of the completion banner.
    void leaveNoticeCompletion();
    void setWarningFilter(std::string_view filter);

    // Replaces the status line.
    void setStatus(std::string text);
    // An effect the page runs after applying the answer (answer.h).
    void addEffect(Json effect) { m_answer.addEffect(std::move(effect)); }
    // The answer under construction, for views that render only part of themselves.
    Answer& answer() { return m_answer; }
    // A write of the record finished: "Gespeichert HH:MM", unless locked meanwhile.
    void noteSaved(std::chrono::system_clock::time_point writtenAt);

    // The warning items of the current revision (cached). A caller that has just
    // computed the month warnings of the current record hands them in.
    const std::vector<WarningItem>&
    collectWarningItems(const std::vector<MonthWarningGroup>* groups = nullptr);
    // Whether the password metadata hold a recovery key or recovery questions.
    bool hasRecoveryData();
    // The notices marked as seen that are still produced, collected with the items.
    const std::vector<WarningItem>& acknowledgedWarningItems();
    bool hasOpenNotices();

    bool hasState() const { return m_state.has_value(); }
    Json& state() { return *m_state; }
    const ViewState& viewState() const { return m_view; }
    // For actions that only record a view setting (open panels, check boxes, tabs).
    ViewState& viewState() { return m_view; }
    const std::string& status() const { return m_status; }
    bool isLocked() const { return m_locked; }
    // How often the page has started (or was locked) since the program started:
    // what was shown before the latest start must not reach the page again.
    std::uint64_t pageStarts() const { return m_pageStarts; }
    bool isNoticeCompletionPending() const { return m_noticeCompletionPending; }
    const Clock& clock() const { return m_clock; }

    void setSaveTarget(SaveTarget* target) { m_saveTarget = target; }
    // The session that runs the overlay's flows; null without a local store.
    void setSession(Session* session) { m_session = session; }
    Session* session() const { return m_session; }
    // The files the program carries inside itself (the licence list).
    void setResourceSource(ResourceSource source) { m_resources = std::move(source); }
    const ResourceSource& resources() const { return m_resources; }
    const std::string& storeError() const { return m_storeError; }
    // The local store; null when it could not be opened.
    LocalStore* store() const { return m_store; }
    // Writes a pending save (window closing, process ending).
    void shutdown();

    // Whether the page offers "Taktwerk beenden" (browser mode: a browser tab cannot
    // end the program by closing).
    void setQuitOffered(bool offered) { m_quitOffered = offered; }
    bool quitOffered() const { return m_quitOffered; }
    // "Taktwerk beenden" was chosen: the shell ends the program after this answer.
    void requestQuit() { m_quitRequested = true; }
    bool takeQuitRequest() { return std::exchange(m_quitRequested, false); }

    // What changed on the page since the last call.
    Answer takeAnswer();

  private:
    void cancelViewTimers();
    struct WarningCache {
        long long revision = -1;
        std::string stamp; // the notice record as JSON text
        std::vector<WarningItem> items;
        std::vector<WarningItem> acknowledged;
    };

    Json readNoticeRecord();
    void applyFrameState();
    void renderWarningsView(const std::vector<WarningItem>& items);

    const Clock& m_clock;
    TimerQueue& m_timers;
    LocalStore* m_store;
    std::string m_storeError;
    SaveTarget* m_saveTarget = nullptr;
    Session* m_session = nullptr;
    ResourceSource m_resources;
    AuthView m_auth;

    std::optional<Json> m_state;
    ViewState m_view;
    WarningCache m_warningCache;
    bool m_locked = true;
    std::uint64_t m_pageStarts = 0;
    bool m_noticeCompletionPending = false;
    bool m_quitOffered = false;
    bool m_quitRequested = false;
    std::string m_status = INITIAL_STATUS;
    Answer m_answer;
    // Answers are numbered as they are taken: a message shown by a later answer than
    // the newest save request is not replaced by the confirmation of that save.
    std::uint64_t m_answerNumber = 0;
    std::uint64_t m_saveRequestAnswer = 0;
    std::optional<std::uint64_t> m_messageAnswer;
};

} // namespace taktwerk
