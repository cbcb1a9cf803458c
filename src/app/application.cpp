/*
 * Serialises every call from the shells under one mutex: action and file requests go through the
 * router to the controller, and each reply is stamped with the push log's next sequence number.
 * Answers the controller writes outside a request (timers, worker results) are moved into the push
 * log, where polls pick them up. A long poll waits on a condition variable, and only the newest
 * poll's ticket may keep waiting. A change in the controller's page-start count empties the log,
 * and after any call that may have queued work the wake handler runs outside the lock.
 */
#include "app/application.h"

#include "app/allocatorTuning.h"

namespace taktwerk {

// Members are built in declaration order (timers, controller, router), which this list follows:
// the controller needs the timers, and the router needs the controller.
Application::Application(const Clock& clock, LocalStore* store, std::string storeError)
    : m_timers(clock), m_controller(clock, m_timers, store, std::move(storeError)),
      m_router(m_controller, applicationActions()) {
    keepLargeBlocksInHeap();
    if (store != nullptr) {
        // The session reports worker results through runInBackground, which takes m_mutex itself,
        // so it must never be reached from a call already holding the lock.
        m_session = std::make_unique<Session>(
            *store, clock, m_timers, m_controller,
            [this](std::function<void(Controller&)> work) { runInBackground(std::move(work)); });
        m_controller.setSession(m_session.get());
        m_controller.setSaveTarget(m_session.get());
    }
}

ApiReply Application::action(std::string_view body) {
    return run(parseActionRequest(body));
}

ApiReply Application::fileAction(std::string_view requestText, std::string fileBytes) {
    return run(parseFileActionRequest(requestText, std::move(fileBytes)));
}

ApiReply Application::run(const Result<ActionRequest>& request) {
    ApiReply reply;
    // Copied under the lock but called after it is released, since a handler that calls back into
    // the application would otherwise block on the non-recursive mutex.
    std::function<void()> quit;
    {
        std::lock_guard lock(m_mutex);
        RoutedAnswer routed = m_router.run(request);
        // Checked after the action, so an action that started a new page drops the old page's
        // answers before this reply is made.
        forgetAnswersOfEarlierPages();
        reply = {routed.httpStatus, toWireJson(routed.answer.toJson(m_pushLog.nextSequence()))};
        if (m_controller.takeQuitRequest()) {
            quit = m_quitHandler;
        }
    }
    wake();
    if (quit) {
        quit();
    }
    return reply;
}

void Application::forgetAnswersOfEarlierPages() {
    if (m_controller.pageStarts() == m_pageStartsSeen) {
        return;
    }
    m_pageStartsSeen = m_controller.pageStarts();
    m_pushLog.clear();
    m_pushed.notify_all();
}

std::uint64_t Application::pollSince(std::string_view body) {
    Json json = parseRequestJson(body);
    // A missing, negative or non-integer "since" falls back to 0.
    if (json.is_object() && json.contains("since") && json["since"].is_number_unsigned()) {
        return json["since"].get<std::uint64_t>();
    }
    return 0;
}

std::optional<std::string> Application::pollNow(std::string_view body) {
    std::uint64_t since = pollSince(body);
    std::lock_guard lock(m_mutex);
    if (!m_pushLog.hasNewerThan(since)) {
        return std::nullopt;
    }
    return toWireJson(m_pushLog.replySince(since));
}

std::string Application::waitForPoll(std::string_view body, std::chrono::milliseconds maxWait) {
    std::uint64_t since = pollSince(body);
    std::unique_lock lock(m_mutex);
    // Each poll takes a new ticket. The wait ends when polls are closed, a newer poll took a
    // ticket, a page start emptied the log, answers newer than "since" exist, or maxWait runs out.
    std::uint64_t ticket = ++m_pollTicket;
    std::uint64_t page = m_pageStartsSeen;
    m_pushed.notify_all(); // a poll waiting before this one answers now
    m_pushed.wait_for(lock, maxWait, [&] {
        return m_pollsClosed || m_pollTicket != ticket || m_pageStartsSeen != page ||
               m_pushLog.hasNewerThan(since);
    });
    Json reply = m_pushLog.replySince(since);
    // Only a poll overtaken by a newer one is marked; a close, a page start or a timeout returns
    // an unmarked reply.
    if (m_pollTicket != ticket) {
        reply["superseded"] = true;
    }
    return toWireJson(reply);
}

std::string Application::supersededPollReply(std::string_view body) {
    std::uint64_t since = pollSince(body);
    std::lock_guard lock(m_mutex);
    Json reply = m_pushLog.replySince(since);
    reply["superseded"] = true;
    return toWireJson(reply);
}

std::string Application::emptyPollReply() {
    std::lock_guard lock(m_mutex);
    return toWireJson(Json{{"sequence", m_pushLog.sequence()}, {"answers", Json::array()}});
}

void Application::tick() {
    {
        std::lock_guard lock(m_mutex);
        m_timers.runDue();
        // Due timers may write to the controller, so their output is moved to the log under the
        // same lock.
        pushPendingAnswer();
    }
    wake();
}

void Application::pushPendingAnswer() {
    forgetAnswersOfEarlierPages();
    Answer background = m_controller.takeAnswer();
    if (!background.isEmpty()) {
        m_pushLog.push(std::move(background));
        m_pushed.notify_all();
    }
}

std::optional<std::chrono::steady_clock::time_point> Application::nextTimerDue() {
    std::lock_guard lock(m_mutex);
    return m_timers.nextDue();
}

void Application::setWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(m_mutex);
    m_wakeHandler = std::move(handler);
}

void Application::closePolls() {
    std::lock_guard lock(m_mutex);
    m_pollsClosed = true;
    m_pushed.notify_all();
}

void Application::setResourceSource(ResourceSource source) {
    std::lock_guard lock(m_mutex);
    m_controller.setResourceSource(std::move(source));
}

void Application::setSaveTarget(SaveTarget* target) {
    std::lock_guard lock(m_mutex);
    m_controller.setSaveTarget(target);
}

void Application::setQuitHandler(std::function<void()> handler) {
    std::lock_guard lock(m_mutex);
    // The offer on the page follows whether a handler is set, so an empty handler withdraws it.
    m_controller.setQuitOffered(static_cast<bool>(handler));
    m_quitHandler = std::move(handler);
}

void Application::shutdown() {
    std::lock_guard lock(m_mutex);
    m_controller.shutdown();
}

void Application::wake() {
    std::function<void()> handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_wakeHandler;
    }
    if (handler) {
        handler();
    }
}

} // namespace taktwerk
