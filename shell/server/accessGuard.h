// Who may talk to the server in browser mode. The server listens on 127.0.0.1 only,
// but any local process or web page in the user's browser can reach that address, so:
// - the start URL carries a random token; the first page load trades it for an
//   HttpOnly, SameSite=Strict session cookie and is redirected to a clean URL;
// - every request needs that cookie, a Host header naming this server (no DNS
//   rebinding) and, where the browser sends one, a same-origin Origin; API requests
//   must send an Origin;
// - anything else gets 403 with an empty body.
#pragma once

#include "server/requestHead.h"

#include <optional>
#include <string>
#include <string_view>

namespace taktwerk {

inline constexpr std::string_view SESSION_COOKIE = "taktwerk_session";

// 32 bytes from the operating system's secure random source, as 64 hex digits.
std::string randomToken();

struct GuardedRequest {
    std::string method;
    std::string path;
    std::string host;                 // Host header
    std::string origin;               // Origin header, empty when absent
    std::string fetchSite;            // Sec-Fetch-Site header, empty when absent
    std::string cookies;              // Cookie header, empty when absent
    std::optional<std::string> token; // the "token" query parameter
};

// The parts of a request head the guard looks at.
GuardedRequest guardedRequestOf(const RequestHead& head);

enum class AccessVerdict {
    Allow,
    TradeToken, // valid start URL: set the cookie and redirect to "/"
    Forbid,
};

class AccessGuard {
  public:
    AccessGuard(std::string token, std::string cookieSecret)
        : m_token(std::move(token)), m_cookieSecret(std::move(cookieSecret)) {}

    // The port the server is bound to; Host and Origin must name it.
    void setPort(int port) { m_port = port; }

    AccessVerdict check(const GuardedRequest& request) const;

    // The Set-Cookie value of a token trade.
    std::string sessionCookie() const;
    const std::string& token() const { return m_token; }

  private:
    bool hostMatches(std::string_view host) const;
    bool hasSessionCookie(std::string_view cookies) const;

    std::string m_token;
    std::string m_cookieSecret;
    int m_port = 0;
};

} // namespace taktwerk
