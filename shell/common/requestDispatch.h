// The request handling shared by the desktop window (custom URI scheme) and browser
// mode (HTTP): embedded assets, the page protocol's api/action, api/file and
// api/poll, and "not found" for everything else. The shells add their own transport
// concerns (access checks of the server, deferred poll answers) and bound every
// request by the limits of its route before they hand it over.
#pragma once

#include "app/application.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace taktwerk {

// An action is a small JSON request; typed text and form fields stay far below this.
inline constexpr std::size_t MAX_ACTION_BODY_BYTES = 1024 * 1024;
// A poll says only since which answer it asks.
inline constexpr std::size_t MAX_POLL_BODY_BYTES = 4 * 1024;
// api/file carries the action's request in this header (URI-encoded JSON) and the
// chosen file's bytes as its body, at most MAX_FILE_BYTES.
inline constexpr std::string_view FILE_REQUEST_HEADER = "X-Taktwerk-Request";

// What a route accepts: how large its body may be and how long the whole request,
// head and body, may take to arrive.
struct RouteLimits {
    std::size_t maxBodyBytes;
    std::chrono::seconds arrival;
};

// The limits of the route of `method` and `path`: the three API routes their own,
// everything else (assets, unknown paths) no body at all.
RouteLimits routeLimitsFor(std::string_view method, std::string_view path);

struct ShellRequest {
    std::string_view method; // "GET", "POST", ...
    std::string_view path;   // "/index.html", "/api/action"; no query
    std::string body;
    std::string fileRequest = {}; // the FILE_REQUEST_HEADER of api/file, as sent
};

struct ShellResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    bool isPage = false;      // an HTML document: carries the content-security policy
    bool pollPending = false; // a poll found nothing yet: the shell waits (see Application)
};

class RequestDispatcher {
  public:
    explicit RequestDispatcher(Application& application) : m_application(application) {}

    ShellResponse handle(ShellRequest request);

    // The headers every response carries, "Content-Type" among them; page responses
    // add the policy and refuse to be framed.
    static std::vector<std::pair<std::string, std::string>> headersFor(const ShellResponse& response);

    // A JSON response for a poll reply produced later.
    static ShellResponse pollResponse(std::string json);

    // The answer to a request whose body exceeds the limit of its route.
    static ShellResponse tooLargeResponse();

  private:
    Application& m_application;
};

} // namespace taktwerk
