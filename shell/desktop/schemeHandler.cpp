/*
 * Serves the custom scheme from the request dispatcher and keeps poll requests open until the core
 * has something to say. handle reads the body within the route's limit, dispatches it, and parks
 * pending polls in m_polls with a GLib timeout. wake runs on the main loop through MainLoopWake.
 * It answers the polls the core can now answer and re-arms a single timer for the core's next due
 * time. close answers every waiting poll with an empty reply and stops the timer; after it, new
 * polls are answered at once.
 */
#include "desktop/schemeHandler.h"

#include <chrono>
#include <functional>
#include <libsoup/soup.h>
#include <optional>

namespace taktwerk {

namespace {

// The request's body, or nothing when it is larger than `limit` (read no further).
std::optional<std::string> readBody(WebKitURISchemeRequest* request, std::size_t limit) {
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (stream == nullptr) {
        return std::string();
    }
    std::string body;
    char buffer[16384];
    for (;;) {
        gssize got = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
        if (got <= 0) {
            break;
        }
        // Checked before appending. With a limit of 100 and 90 bytes held, a read of 20 returns
        // nothing, and the rest of the stream is never read.
        if (body.size() + static_cast<std::size_t>(got) > limit) {
            g_object_unref(stream);
            return std::nullopt;
        }
        body.append(buffer, static_cast<std::size_t>(got));
    }
    g_object_unref(stream);
    return body;
}

// A missing header set and a missing field both yield an empty string.
std::string headerValue(WebKitURISchemeRequest* request, std::string_view name) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* value =
        headers != nullptr ? soup_message_headers_get_one(headers, std::string(name).c_str()) : nullptr;
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace

SchemeHandler::SchemeHandler(Application& application)
    : m_application(application), m_dispatcher(application) {
    // All members, m_wake included, are built before this body runs, so its handler is ready to
    // hand over.
    m_application.setWakeHandler(m_wake.handler());
}

SchemeHandler::~SchemeHandler() {
    close();
    m_application.setWakeHandler(nullptr);
}

void SchemeHandler::registerWith(WebKitWebContext* context) {
    // No destroy notify is given, so `this` must outlive the context's use of the scheme.
    webkit_web_context_register_uri_scheme(context, APP_SCHEME, &SchemeHandler::onRequest, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, APP_SCHEME);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, APP_SCHEME);
}

void SchemeHandler::onRequest(WebKitURISchemeRequest* request, gpointer self) {
    static_cast<SchemeHandler*>(self)->handle(request);
}

void SchemeHandler::handle(WebKitURISchemeRequest* request) {
    // Only the application's own host exists on the scheme.
    GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
    bool ownHost = uri != nullptr && g_strcmp0(g_uri_get_host(uri), "app") == 0;
    if (uri != nullptr) {
        g_uri_unref(uri);
    }
    if (!ownHost) {
        finish(request, ShellResponse{404, "text/plain; charset=utf-8", "Nicht gefunden."});
        return;
    }
    const char* methodText = webkit_uri_scheme_request_get_http_method(request);
    std::string_view method = methodText != nullptr ? methodText : "GET";
    std::string_view path = webkit_uri_scheme_request_get_path(request);
    auto body = readBody(request, routeLimitsFor(method, path).maxBodyBytes);
    if (!body) {
        finish(request, RequestDispatcher::tooLargeResponse());
        return;
    }
    // Copied before the body is moved into the dispatcher. Only poll requests keep it, for the
    // core's later replies.
    std::string pollBody = path == "/api/poll" ? *body : std::string();
    ShellResponse response =
        m_dispatcher.handle({method, path, std::move(*body), headerValue(request, FILE_REQUEST_HEADER)});
    if (!response.pollPending) {
        finish(request, response);
        return;
    }
    if (m_closed) {
        finish(request, RequestDispatcher::pollResponse(m_application.emptyPollReply()));
        return;
    }
    // One poll waits at a time; one that waited before answers now.
    answerWaitingPolls(
        [this](const PendingPoll& poll) { return m_application.supersededPollReply(poll.body); });
    // The list entry holds this reference until the request is finished in answerWaitingPolls or
    // onPollTimeout.
    g_object_ref(request);
    m_polls.push_back(PendingPoll{request, std::move(pollBody), 0, this});
    // std::list keeps an element's address fixed while others are added or erased, so the timeout
    // can carry a pointer to it.
    PendingPoll& pending = m_polls.back();
    pending.timeout =
        g_timeout_add_seconds(static_cast<guint>(POLL_WAIT.count()), &SchemeHandler::onPollTimeout, &pending);
}

void SchemeHandler::finish(WebKitURISchemeRequest* request, const ShellResponse& response) {
    // g_bytes_new copies the body, so `response` may go away after this call.
    GBytes* bytes = g_bytes_new(response.body.data(), response.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* schemeResponse =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(response.body.size()));
    webkit_uri_scheme_response_set_status(schemeResponse, static_cast<guint>(response.status), nullptr);
    // The header set below replaces a type set on its own, so "Content-Type" is
    // part of it; without it WebKit refuses the style sheet.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : RequestDispatcher::headersFor(response)) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(schemeResponse, headers);
    webkit_uri_scheme_request_finish_with_response(request, schemeResponse);
    g_object_unref(schemeResponse);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

gboolean SchemeHandler::onPollTimeout(gpointer data) {
    auto* pending = static_cast<PendingPoll*>(data);
    // The handler and the request are read first, because removing the entry below destroys
    // `pending`. The timeout id is cleared because this source ends by returning G_SOURCE_REMOVE.
    SchemeHandler* self = pending->handler;
    pending->timeout = 0;
    WebKitURISchemeRequest* request = pending->request;
    self->m_polls.remove_if([pending](const PendingPoll& poll) { return &poll == pending; });
    self->finish(request, RequestDispatcher::pollResponse(self->m_application.emptyPollReply()));
    g_object_unref(request);
    return G_SOURCE_REMOVE;
}

void SchemeHandler::answerPolls() {
    answerWaitingPolls([this](const PendingPoll& poll) {
        // After close every poll gets the empty reply. Before it, pollNow may return nothing, and
        // the poll then keeps waiting.
        return m_closed ? std::optional<std::string>(m_application.emptyPollReply())
                        : m_application.pollNow(poll.body);
    });
}

void SchemeHandler::answerWaitingPolls(
    const std::function<std::optional<std::string>(const PendingPoll&)>& replyFor) {
    for (auto poll = m_polls.begin(); poll != m_polls.end();) {
        auto reply = replyFor(*poll);
        if (!reply) {
            ++poll;
            continue;
        }
        // Removed so the timeout cannot fire with a pointer to the erased entry.
        if (poll->timeout != 0) {
            g_source_remove(poll->timeout);
        }
        WebKitURISchemeRequest* request = poll->request;
        // Erased before finishing. The request reference taken in handle is dropped only after the
        // response is handed over.
        poll = m_polls.erase(poll);
        finish(request, RequestDispatcher::pollResponse(std::move(*reply)));
        g_object_unref(request);
    }
}

void SchemeHandler::armTimer() {
    // At most one timer is armed, so any earlier one is removed first.
    if (m_timer != 0) {
        g_source_remove(m_timer);
        m_timer = 0;
    }
    auto due = m_application.nextTimerDue();
    if (!due || m_closed) {
        return;
    }
    // Rounded up and clamped. A due time 2.3 ms ahead waits 3 ms, and one already past waits 0 ms
    // rather than a negative count cast to unsigned.
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - std::chrono::steady_clock::now());
    m_timer = g_timeout_add(static_cast<guint>(std::max<long long>(0, wait.count())), &SchemeHandler::onTimer,
                            this);
}

gboolean SchemeHandler::onTimer(gpointer self) {
    auto* handler = static_cast<SchemeHandler*>(self);
    // Cleared before tick: this source ends on return, so the armTimer reached through the wake-up
    // must not remove its stale id.
    handler->m_timer = 0;
    handler->m_application.tick(); // wakes us: the timer is armed again there
    return G_SOURCE_REMOVE;
}

void SchemeHandler::wake() {
    answerPolls();
    armTimer();
}

void SchemeHandler::close() {
    // Idempotent. m_closed is set before answerPolls so that every waiting poll gets the empty
    // reply.
    if (m_closed) {
        return;
    }
    m_closed = true;
    answerPolls();
    if (m_timer != 0) {
        g_source_remove(m_timer);
        m_timer = 0;
    }
}

} // namespace taktwerk
