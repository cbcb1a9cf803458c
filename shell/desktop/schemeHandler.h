// Answers the web view's requests for taktwerk://app/... from the embedded assets
// and the application core, on the GTK main thread. A poll that finds nothing new
// stays open until the core has a background answer or POLL_WAIT has passed. The
// core's timers run from the main loop as GLib timeouts.
#pragma once

#include "app/application.h"
#include "common/requestDispatch.h"
#include "desktop/mainLoopWake.h"

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <webkit2/webkit2.h>

namespace taktwerk {

inline constexpr const char* APP_SCHEME = "taktwerk";
inline constexpr const char* START_URI = "taktwerk://app/index.html";

class SchemeHandler {
  public:
    explicit SchemeHandler(Application& application);
    ~SchemeHandler();
    SchemeHandler(const SchemeHandler&) = delete;
    SchemeHandler& operator=(const SchemeHandler&) = delete;

    // Registers the scheme with the context, declared secure and CORS-enabled.
    void registerWith(WebKitWebContext* context);
    // Answers open polls and stops the timers (the window is closing).
    void close();

  private:
    struct PendingPoll {
        WebKitURISchemeRequest* request;
        std::string body;
        guint timeout;
        SchemeHandler* handler;
    };

    static void onRequest(WebKitURISchemeRequest* request, gpointer self);
    static gboolean onTimer(gpointer self);
    static gboolean onPollTimeout(gpointer pending);

    void handle(WebKitURISchemeRequest* request);
    void finish(WebKitURISchemeRequest* request, const ShellResponse& response);
    void wake();
    void answerPolls();
    // Answers the waiting polls for which `replyFor` has a reply.
    void answerWaitingPolls(const std::function<std::optional<std::string>(const PendingPoll&)>& replyFor);
    void armTimer();

    Application& m_application;
    RequestDispatcher m_dispatcher;
    std::list<PendingPoll> m_polls;
    guint m_timer = 0;
    bool m_closed = false;
    // Last: destroyed first, so no wake-up reaches a handler being torn down.
    MainLoopWake m_wake{[this] { wake(); }};
};

} // namespace taktwerk
