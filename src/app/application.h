// The core as the shells see it: one controller behind one lock. The desktop window
// and the HTTP server both call in here, from whatever thread they answer requests
// on; every call is serialised, so the controller runs one action at a time.
//
// Timers: the application only keeps them. A shell asks nextTimerDue() and calls
// tick() at that time; after every call that may have added timers or background
// answers, the wake handler runs (outside the lock, possibly on another thread than
// the shell's own), so the shell can re-arm its wait and answer pending polls.
#pragma once

#include "app/actions.h"
#include "app/clock.h"
#include "app/controller.h"
#include "app/pushLog.h"
#include "app/router.h"
#include "app/session.h"
#include "app/timerQueue.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace taktwerk {

class LocalStore;

// How long a poll waits for a background answer before it answers empty.
inline constexpr std::chrono::seconds POLL_WAIT{20};

struct ApiReply {
    int httpStatus;
    std::string json;
};

class Application {
  public:
    // `store` may be null; `storeError` then tells the user why (status line). With a
    // store the application starts locked behind the password overlay, and every
    // change of the record is saved encrypted into the store.
    Application(const Clock& clock, LocalStore* store, std::string storeError = {});

    // One request of the page to api/action. The body is read before the lock is
    // taken, so a large body never holds up other requests.
    ApiReply action(std::string_view body);
    // One request of the page to api/file: the action's request (as for api/action,
    // with "file": {"name", "size"}) and the chosen file's bytes.
    ApiReply fileAction(std::string_view requestText, std::string fileBytes);

    // A poll (api/poll): the reply when background answers newer than the body's
    // "since" exist, else nothing (the shell waits, see waitForPoll / emptyPollReply).
    std::optional<std::string> pollNow(std::string_view body);
    // Blocks up to `maxWait` for background answers; always returns a reply. Only
    // one poll waits at a time: a newer one makes the waiting one answer at once,
    // marked "superseded" (see supersededPollReply), so polls never pile up.
    std::string waitForPoll(std::string_view body, std::chrono::milliseconds maxWait);
    // The reply of a poll that found nothing within its wait.
    std::string emptyPollReply();
    // The reply of a waiting poll that a newer poll replaces: what is there, and
    // "superseded": true, after which the page waits a moment before it polls again.
    std::string supersededPollReply(std::string_view body);

    void tick();
    std::optional<std::chrono::steady_clock::time_point> nextTimerDue();
    void setWakeHandler(std::function<void()> handler);

    // Answers every waiting poll at once and makes later polls answer without waiting
    // (the server is stopping).
    void closePolls();

    // Where the controller reads the files the program carries (the licence list).
    void setResourceSource(ResourceSource source);
    // Replaces where changes are saved (tests).
    void setSaveTarget(SaveTarget* target);
    // Writes a pending save and waits for it; called when the window closes or the
    // server stops.
    void shutdown();
    // Offers "Taktwerk beenden" on the page; `handler` runs (outside the lock) after
    // the answer to that action is made, and must make the shell stop.
    void setQuitHandler(std::function<void()> handler);

    // Runs `work` on the controller under the lock; what it writes on the page goes
    // out with the next answer. For tests and set-up.
    template <typename Work> auto withController(Work&& work) {
        std::lock_guard lock(m_mutex);
        return work(m_controller);
    }

    // Finishes work that ran off the request (a background save, a key derivation on
    // a worker thread): `work` runs on the controller under the lock, and what it
    // writes on the page (status line, regions) reaches the page through the poll.
    // May be called from any thread.
    template <typename Work> void runInBackground(Work&& work) {
        {
            std::lock_guard lock(m_mutex);
            work(m_controller);
            pushPendingAnswer();
        }
        wake();
    }

  private:
    static std::uint64_t pollSince(std::string_view body);
    ApiReply run(const Result<ActionRequest>& request);
    // Moves what the controller wrote outside a request to the poll; needs the lock.
    void pushPendingAnswer();
    // After a page start or a lock nothing shown before may reach the page again:
    // the kept answers are dropped and waiting polls answer empty. Needs the lock.
    void forgetAnswersOfEarlierPages();
    void wake();

    std::mutex m_mutex;
    std::condition_variable m_pushed;
    TimerQueue m_timers;
    Controller m_controller;
    Router m_router;
    PushLog m_pushLog;
    std::function<void()> m_wakeHandler;
    std::function<void()> m_quitHandler;
    bool m_pollsClosed = false;
    std::uint64_t m_pollTicket = 0;     // the number of the poll that may wait
    std::uint64_t m_pageStartsSeen = 0; // the controller's page starts the log belongs to
    // Last: its worker threads report through the members above until it is gone.
    std::unique_ptr<Session> m_session;
};

} // namespace taktwerk
