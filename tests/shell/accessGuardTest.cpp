/*
 * Checks the access guard's verdicts for local requests. A GET of the start URL carrying the token
 * is to be traded for a session cookie. Later requests need that exact cookie and a host on the
 * guard's port. API posts also need a matching Origin and are refused when marked cross-site.
 * Token generation is checked for length, alphabet and distinctness.
 */
#include "server/accessGuard.h"

#include <gtest/gtest.h>
#include <set>

using namespace taktwerk;

TEST(AccessGuard, AdmitsOnlyTheCookieHolderFromTheOwnOrigin) {
    // Fixed values let the expected cookie be spelled out, and because they differ the token
    // cannot pass as the cookie's value.
    const std::string token(64, 'a');
    const std::string secret(64, 'b');
    AccessGuard guard(token, secret);
    // The port decides which Host and Origin values count as the guard's own.
    guard.setPort(4711);
    const std::string cookie = "taktwerk_session=" + secret;
    const std::string origin = "http://127.0.0.1:4711";

    struct Case {
        const char* name;
        GuardedRequest request;
        AccessVerdict verdict;
    };
    const Case cases[] = {
        {"start URL", {"GET", "/", "127.0.0.1:4711", "", "none", "", token}, AccessVerdict::TradeToken},
        {"start URL via localhost",
         {"GET", "/", "localhost:4711", "", "", "", token},
         AccessVerdict::TradeToken},
        {"wrong token",
         {"GET", "/", "127.0.0.1:4711", "", "", "", std::string(64, 'c')},
         AccessVerdict::Forbid},
        {"token elsewhere", {"GET", "/app.js", "127.0.0.1:4711", "", "", "", token}, AccessVerdict::Forbid},
        {"token by POST", {"POST", "/", "127.0.0.1:4711", origin, "", "", token}, AccessVerdict::Forbid},
        {"page with cookie",
         {"GET", "/", "127.0.0.1:4711", "", "same-origin", cookie, {}},
         AccessVerdict::Allow},
        {"cookie among others",
         {"GET", "/styles.css", "127.0.0.1:4711", "", "", "a=1; " + cookie + "; b=2", {}},
         AccessVerdict::Allow},
        {"page without cookie", {"GET", "/", "127.0.0.1:4711", "", "", "", {}}, AccessVerdict::Forbid},
        {"cookie of another start",
         {"GET", "/", "127.0.0.1:4711", "", "", "taktwerk_session=" + token, {}},
         AccessVerdict::Forbid},
        {"cookie prefix only",
         {"GET", "/", "127.0.0.1:4711", "", "", cookie.substr(0, cookie.size() - 1), {}},
         AccessVerdict::Forbid},
        {"api call",
         {"POST", "/api/action", "127.0.0.1:4711", origin, "same-origin", cookie, {}},
         AccessVerdict::Allow},
        {"api call without origin",
         {"POST", "/api/action", "127.0.0.1:4711", "", "", cookie, {}},
         AccessVerdict::Forbid},
        {"api call from another origin",
         {"POST", "/api/action", "127.0.0.1:4711", "http://evil.example", "", cookie, {}},
         AccessVerdict::Forbid},
        {"api call from another port",
         {"POST", "/api/action", "127.0.0.1:4711", "http://127.0.0.1:4712", "", cookie, {}},
         AccessVerdict::Forbid},
        {"rebound host name",
         {"POST", "/api/action", "evil.example:4711", "http://evil.example:4711", "", cookie, {}},
         AccessVerdict::Forbid},
        {"host of another port", {"GET", "/", "127.0.0.1:4712", "", "", cookie, {}}, AccessVerdict::Forbid},
        {"cross-site request",
         {"POST", "/api/action", "127.0.0.1:4711", origin, "cross-site", cookie, {}},
         AccessVerdict::Forbid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(guard.check(c.request), c.verdict) << c.name;
    }
    // Path=/ sends the cookie with every path the cases use, and HttpOnly with SameSite=Strict
    // restricts where it goes.
    EXPECT_EQ(guard.sessionCookie(), cookie + "; Path=/; HttpOnly; SameSite=Strict");
}

TEST(AccessGuard, TokensAreLongAndFresh) {
    std::set<std::string> tokens;
    for (int i = 0; i < 20; ++i) {
        std::string token = randomToken();
        EXPECT_EQ(token.size(), 64u);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
        tokens.insert(token);
    }
    // Twenty draws with no repeat: each call produces a fresh 64-character lowercase hex token.
    EXPECT_EQ(tokens.size(), 20u);
}
