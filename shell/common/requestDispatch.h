// The request handling shared by the desktop window (custom URI scheme) and browser
// mode (HTTP): embedded assets, the page protocol's api/action and api/poll, and
// "not found" for everything else. The shells add their own transport concerns
// (access checks of the server, deferred poll answers).
#pragma once

#include "app/application.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace taktwerk {

struct ShellRequest {
    std::string_view method; // "GET", "POST", ...
    std::string_view path;   // "/index.html", "/api/action"; no query
    std::string_view body;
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

    ShellResponse handle(const ShellRequest& request);

    // The headers every response carries; page responses add the policy.
    static std::vector<std::pair<std::string, std::string>> headersFor(const ShellResponse& response);

    // A JSON response for a poll reply produced later.
    static ShellResponse pollResponse(std::string json);

  private:
    Application& m_application;
};

} // namespace taktwerk
