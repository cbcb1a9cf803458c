/*
 * Moves the page between the locked overlay and the unlocked application and builds each answer.
 * startPage drops the record and the view state, enterUnlocked installs a record, and
 * enterApplication renders it. Every operation writes into m_answer, which takeAnswer hands out
 * and numbers. Each save request raises a data revision that the warning cache, the badge refresh
 * timer and deferred view work compare against, so work planned for an older record does nothing.
 * System notices are read from the store on every check, and while any is open, render and
 * switchView force the warnings view.
 */
#include "app/controller.h"

#include "app/actionRequest.h"
#include "app/appVersion.h"
#include "app/navigation.h"
#include "app/selectors.h"
#include "app/session.h"
#include "app/viewCatalogue.h"
#include "app/views/authOverlay.h"
#include "app/views/warningsView.h"
#include "app/warningCollection.h"
#include "security/statePersistence.h"
#include "security/systemNotices.h"

#include <iterator>
#include <utility>

namespace taktwerk {

Controller::Controller(const Clock& clock, TimerQueue& timers, LocalStore* store, std::string storeError)
    : m_clock(clock), m_timers(timers), m_store(store), m_storeError(std::move(storeError)) {}

void Controller::startPage() {
    // Raised first, so that work queued by runAfterAnswer before this start finds a different
    // count and is dropped.
    ++m_pageStarts;
    if (m_session != nullptr) {
        // A password flow still deriving its key must not unlock after this.
        if (m_session->abandonFlow()) {
            renderAuthBusy(false, m_answer);
        }
        m_session->endUnlocked(LockPersist::Persist);
    }
    // The timers are cancelled before the view state is replaced, because the view state holds
    // their ids and a fresh ViewState would lose them while they still wait to fire.
    cancelViewTimers();
    m_view = ViewState{};
    m_warningCache = WarningCache{};
    m_noticeCompletionPending = false;
    m_state.reset();
    m_locked = true;
    setStatus(m_storeError.empty() ? INITIAL_STATUS : m_storeError);
    applyFrameState();
    initializeSecurity();
}

void Controller::initializeSecurity() {
    m_auth = AuthView{};
    // Starts as the store error, so that a null store shows why it could not be opened; when the
    // store exists but its metadata cannot be read, the read's error replaces it.
    std::string problem = m_storeError;
    if (m_store != nullptr) {
        auto status = readAuthStatus(*m_store);
        if (status) {
            m_auth.status = std::move(status).value();
            renderAuthStart(m_auth.status, m_answer);
            return;
        }
        problem = status.error();
    }
    // A missing or unreadable store is never offered for a new set-up.
    m_auth.status.mode = AuthMode::Unlock;
    renderAuthStart(m_auth.status, m_answer);
    renderAuthMessage(problem, m_answer);
}

void Controller::refreshAuthMode() {
    if (!m_locked || m_store == nullptr) {
        return;
    }
    auto status = readAuthStatus(*m_store);
    // The overlay is rebuilt only when the mode has changed; a failed read leaves the form as it
    // is.
    if (status && status.value().mode != m_auth.status.mode) {
        initializeSecurity();
    }
}

void Controller::showRecoveryAuth(RecoveryMode mode) {
    // Recovery needs metadata to recover from; set-up has none.
    if (!m_locked || m_auth.status.mode == AuthMode::Setup) {
        return;
    }
    m_auth.recoveryMode = mode;
    if (mode == RecoveryMode::Password) {
        initializeSecurity();
    } else {
        renderRecoveryForm(mode, m_auth.status, m_answer);
    }
}

void Controller::setAuthBusy(bool busy) {
    renderAuthBusy(busy, m_answer);
    // A new busy flow clears the overlay's message, so an earlier failure is not shown while the
    // next attempt runs.
    if (busy) {
        renderAuthMessage("", m_answer);
    }
}

void Controller::showAuthMessage(std::string message) {
    renderAuthMessage(message, m_answer);
}

void Controller::enterUnlocked(Json state) {
    m_state = std::move(state);
    m_locked = false;
    clearAuthFields(m_answer);
    applyFrameState();
    enterApplication();
}

void Controller::applyFrameState() {
    // The overlay and the frame always have opposite hidden and aria-hidden values, both derived
    // from m_locked.
    m_answer.setHidden("authOverlay", !m_locked);
    m_answer.setAttribute("authOverlay", "aria-hidden", m_locked ? "false" : "true");
    m_answer.setHidden("appFrame", m_locked);
    m_answer.setAttribute("appFrame", "aria-hidden", m_locked ? "true" : "false");
    // The page shows the version that the core reports (info view), never a copy of its own.
    m_answer.setAttribute("appFrame", "data-app-version", std::string(APP_VERSION));
    // Larger files go to the core without their bytes (see MAX_FILE_BYTES).
    m_answer.setAttribute("appFrame", "data-max-file-bytes", std::to_string(MAX_FILE_BYTES));
    // Both quit buttons, the one in the frame and the one in the overlay, follow the same setting.
    for (const char* button : {"quitApp", "authQuitApp"}) {
        m_answer.setHidden(button, !m_quitOffered);
    }
}

void Controller::enterApplication() {
    if (hasOpenNotices()) {
        m_view.activeView = WARNINGS_VIEW;
    }
    populateSelectors();
    render();
}

void Controller::populateSelectors() {
    if (m_state) {
        taktwerk::populateSelectors(*m_state, m_view.activeMonth, m_answer);
    }
}

void Controller::switchView(std::string_view viewName) {
    if (viewName != WARNINGS_VIEW && hasOpenNotices()) {
        m_view.activeView = WARNINGS_VIEW;
        setStatus(NOTICES_OPEN_STATUS);
    } else {
        m_view.activeView = viewByName(viewName).name;
    }
    render();
}

void Controller::render() {
    if (!m_state || m_locked) {
        return;
    }
    // The warnings view falls back to the default view only when nothing is listed and no
    // completion banner is waiting; the next check then pulls any view back to the warnings while
    // notices are open.
    if (m_view.activeView == WARNINGS_VIEW && collectWarningItems().empty() && !m_noticeCompletionPending) {
        m_view.activeView = DEFAULT_VIEW;
    }
    if (m_view.activeView != WARNINGS_VIEW && hasOpenNotices()) {
        m_view.activeView = WARNINGS_VIEW;
    }
    const ViewInfo& active = viewByName(m_view.activeView);
    // viewByName may return another view than the name asked for, so the name it returns is
    // written back.
    m_view.activeView = active.name;
    for (const ViewInfo& view : VIEWS) {
        m_answer.setHidden(std::string(view.sectionId), view.name != active.name);
    }
    updateNavigationLockState();
    if (active.renderer != nullptr) {
        active.renderer(*this, m_answer);
    }
    if (active.name == WARNINGS_VIEW) {
        const std::vector<WarningItem>& items = collectWarningItems();
        renderWarningNavigation(items, m_answer);
        renderWarningsView(items);
    } else if (m_warningCache.revision == m_view.dataRevision) {
        renderWarningNavigation(m_warningCache.items, m_answer);
    } else {
        scheduleWarningRefresh(WARNING_REFRESH_AFTER_RENDER);
    }
}

void Controller::updateNavigationLockState() {
    markNavigation(m_view.activeView, hasOpenNotices(), m_answer);
}

void Controller::invalidateDerivedCaches() {
    ++m_view.dataRevision;
    m_warningCache.revision = -1;
}

void Controller::scheduleWarningRefresh(std::chrono::milliseconds delay) {
    if (!m_state || m_locked) {
        return;
    }
    // Only one badge refresh waits at a time: a new request cancels the one still pending.
    if (m_view.warningRefreshTimer) {
        m_timers.cancel(*m_view.warningRefreshTimer);
    }
    long long revision = m_view.dataRevision;
    m_view.warningRefreshTimer = m_timers.after(delay, [this, revision] {
        m_view.warningRefreshTimer.reset();
        // A newer change plans its own refresh; the warnings page renders the badge itself.
        if (!m_state || m_locked || m_view.dataRevision != revision || m_view.activeView == WARNINGS_VIEW) {
            return;
        }
        renderWarningNavigation(collectWarningItems(), m_answer);
    });
}

void Controller::deferViewWork(std::function<void()> work) {
    if (m_view.deferredViewWorkTimer) {
        m_timers.cancel(*m_view.deferredViewWorkTimer);
    }
    long long revision = m_view.dataRevision;
    // The view is captured by value, so the work is skipped when the user has switched to another
    // view in the meantime.
    std::string view = m_view.activeView;
    m_view.deferredViewWorkTimer = m_timers.after(DEFERRED_VIEW_WORK, [this, revision, view, work] {
        m_view.deferredViewWorkTimer.reset();
        if (m_state && !m_locked && m_view.dataRevision == revision && m_view.activeView == view) {
            work();
        }
    });
}

void Controller::runAfterAnswer(std::function<void()> work) {
    const std::uint64_t pageStart = m_pageStarts;
    // A zero delay still defers the work until the current answer has been taken; the captured
    // page start count drops it when startPage ran before it fires.
    m_timers.after(std::chrono::milliseconds{0}, [this, pageStart, work = std::move(work)] {
        if (m_pageStarts == pageStart) {
            work();
        }
    });
}

void Controller::requestSave() {
    // Records the answer number of this request; noteSaved compares the answer number of the
    // latest message against it.
    m_saveRequestAnswer = m_answerNumber;
    invalidateDerivedCaches();
    scheduleWarningRefresh(WARNING_REFRESH_AFTER_SAVE);
    if (m_saveTarget != nullptr) {
        m_saveTarget->requestSave();
    }
}

void Controller::saveNow() {
    requestSave();
    if (m_saveTarget != nullptr) {
        m_saveTarget->flush();
    }
    // This answer's changes are written: a message the operation shows from here on
    // is newer than the write, and the write's confirmation does not replace it.
    m_saveRequestAnswer = m_answerNumber > 0 ? m_answerNumber - 1 : 0;
}

void Controller::selectMonth(std::string_view monthKey) {
    m_view.activeMonth = std::string(monthKey);
    render();
}

void Controller::acknowledgeNotice(std::string_view noticeId) {
    if (findSystemNotice(noticeId) == nullptr) {
        return;
    }
    // Without a store the acknowledgement cannot be written, so only the store error is shown.
    if (m_store == nullptr) {
        setStatus(m_storeError);
        return;
    }
    // Taken before the write, so that the step from some notices open to none opens the completion
    // banner.
    bool wasOpen = hasOpenNotices();
    Status written = acknowledgeSystemNotice(*m_store, noticeId, isoTimestamp(m_clock.now()));
    if (!written) {
        setStatus(written.error());
        return;
    }
    // The notices changed but the record did not, so only the cache is marked stale and the data
    // revision stays.
    m_warningCache.revision = -1;
    if (wasOpen && !hasOpenNotices()) {
        m_noticeCompletionPending = true;
    }
    render();
}

void Controller::leaveNoticeCompletion() {
    m_noticeCompletionPending = false;
    switchView(DEFAULT_VIEW);
}

void Controller::setWarningFilter(std::string_view filter) {
    m_view.warningFilter = std::string(filter);
    if (m_state && !m_locked && m_view.activeView == WARNINGS_VIEW) {
        renderWarningsView(collectWarningItems());
    }
}

void Controller::renderWarningsView(const std::vector<WarningItem>& items) {
    WarningsPageState page{m_view.warningFilter, m_noticeCompletionPending, m_view.warningsSeenOpen};
    renderWarningsPage(items, acknowledgedWarningItems(), page, m_answer);
}

void Controller::noteSaved(std::chrono::system_clock::time_point writtenAt) {
    // "Gespeichert" would hide a message about a later input that was not stored.
    if (m_locked || (m_messageAnswer && *m_messageAnswer > m_saveRequestAnswer)) {
        return;
    }
    setStatus(formatSavedStatus(writtenAt));
    m_messageAnswer.reset();
}

void Controller::setStatus(std::string text) {
    m_status = text;
    m_answer.setStatus(std::move(text));
    // Records which answer set the message; noteSaved uses it to decide whether a save
    // confirmation may replace it.
    m_messageAnswer = m_answerNumber;
}

Json Controller::readNoticeRecord() {
    return m_store != nullptr ? readSystemNoticeState(*m_store) : Json::object();
}

bool Controller::hasOpenNotices() {
    return hasOpenSystemNotices(readNoticeRecord());
}

const std::vector<WarningItem>&
Controller::collectWarningItems(const std::vector<MonthWarningGroup>* groups) {
    Json record = readNoticeRecord();
    // Warnings about days without entries depend on the date: a new day is a new stamp.
    std::string today = localIsoDate(m_clock.now());
    // The error handler replaces invalid UTF-8 in the dump instead of throwing, so a damaged
    // notice record still yields a stamp.
    std::string stamp = today + record.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (m_warningCache.revision == m_view.dataRevision && m_warningCache.stamp == stamp) {
        return m_warningCache.items;
    }
    std::vector<WarningItem> items = systemNoticeItems(record);
    std::vector<WarningItem> acknowledged;
    if (m_state) {
        StateWarnings collected =
            collectStateWarnings(*m_state, groups != nullptr ? *groups : monthWarningGroups(*m_state, today));
        // Acknowledgements that no longer match a warning are pruned from the record and saved.
        // requestSave raises the revision first, so the cache below is stored under that new
        // revision and stays valid.
        if (collected.prunedAcknowledgements) {
            (*m_state)["warningAcknowledgements"] = std::move(*collected.prunedAcknowledgements);
            requestSave();
        }
        items.insert(items.end(), std::make_move_iterator(collected.items.begin()),
                     std::make_move_iterator(collected.items.end()));
        acknowledged = std::move(collected.acknowledgedItems);
    }
    m_warningCache.items = std::move(items);
    m_warningCache.acknowledged = std::move(acknowledged);
    m_warningCache.revision = m_view.dataRevision;
    m_warningCache.stamp = std::move(stamp);
    return m_warningCache.items;
}

bool Controller::hasRecoveryData() {
    if (m_store == nullptr) {
        return false;
    }
    auto status = readAuthStatus(*m_store);
    return status && (status.value().hasRecoveryKey || status.value().hasRecoveryQuestions);
}

const std::vector<WarningItem>& Controller::acknowledgedWarningItems() {
    // Called only to fill the cache, which collects the acknowledged items together with the
    // items.
    collectWarningItems();
    return m_warningCache.acknowledged;
}

void Controller::cancelViewTimers() {
    // Each id is reset after it is cancelled, so a second call cancels nothing twice.
    for (std::optional<TimerId>* timer : {&m_view.warningRefreshTimer, &m_view.deferredViewWorkTimer}) {
        if (*timer) {
            m_timers.cancel(**timer);
            timer->reset();
        }
    }
}

void Controller::shutdown() {
    // The timers are cancelled before the final flush, so no refresh runs during or after
    // shutdown.
    cancelViewTimers();
    if (m_saveTarget != nullptr) {
        m_saveTarget->flush();
    }
}

Answer Controller::takeAnswer() {
    // The number is raised before the answer is handed out, so the operations that build the next
    // answer carry the new number.
    ++m_answerNumber;
    return std::exchange(m_answer, Answer{});
}

} // namespace taktwerk
