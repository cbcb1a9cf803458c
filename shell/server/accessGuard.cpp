/*
 * Decides for each browser-mode request whether it may pass. It checks, in order, the Host header,
 * the Origin, Sec-Fetch-Site, whether an API path sent an Origin, the start-URL token and finally
 * the session cookie. guardedRequestOf copies the needed header fields out of a parsed request
 * head, with absent fields as empty strings. Both secrets, token and cookie value, are compared
 * through equalSecrets. sessionCookie builds the Set-Cookie value that carries the cookie secret.
 */
#include "server/accessGuard.h"

#include "state/platform/systemRandom.h"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace taktwerk {

namespace {

// Compares without an early exit, so the time taken tells nothing about the secret.
bool equalSecrets(std::string_view a, std::string_view b) {
    // A length mismatch returns at once; only equal-length inputs are scanned in full.
    if (a.size() != b.size()) {
        return false;
    }
    // Every differing bit is ORed into one byte, which stays 0 only if all bytes match.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

} // namespace

std::string randomToken() {
    std::array<std::uint8_t, 32> bytes{};
    // Throws when the system source cannot fill the bytes, so no token is built from the
    // zero-initialised array.
    if (!platform::fillSystemRandom(bytes.data(), bytes.size())) {
        throw std::runtime_error("Zufallsquelle nicht verfügbar");
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string token;
    // Each byte becomes two digits, high nibble first: 0x3c gives "3c", so 32 bytes give 64
    // characters.
    for (std::uint8_t byte : bytes) {
        token += HEX[byte >> 4];
        token += HEX[byte & 0x0F];
    }
    return token;
}

bool AccessGuard::hostMatches(std::string_view host) const {
    std::string port = ":" + std::to_string(m_port);
    return host == "127.0.0.1" + port || host == "localhost" + port;
}

// Walks the header pair by pair, split at ';' and trimmed. In "a=1; taktwerk_session=abc" the
// second pair is compared, and a pair without '=' is skipped.
bool AccessGuard::hasSessionCookie(std::string_view cookies) const {
    while (!cookies.empty()) {
        std::size_t end = cookies.find(';');
        std::string_view pair = trimmedWhiteSpace(cookies.substr(0, end));
        std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == SESSION_COOKIE &&
            equalSecrets(pair.substr(equals + 1), m_cookieSecret)) {
            return true;
        }
        // The last pair has no ';' after it, so the loop stops instead of removing past the end.
        if (end == std::string_view::npos) {
            break;
        }
        cookies.remove_prefix(end + 1);
    }
    return false;
}

AccessVerdict AccessGuard::check(const GuardedRequest& request) const {
    // Host, Origin and fetch-site tests come first, so even a correct token or cookie is refused
    // on a foreign host or a cross-site request.
    if (!hostMatches(request.host)) {
        return AccessVerdict::Forbid;
    }
    if (!request.origin.empty() && request.origin != "http://" + request.host) {
        return AccessVerdict::Forbid;
    }
    // Header values of this kind are compared without regard to case.
    if (equalsIgnoringCase(request.fetchSite, "cross-site") ||
        equalsIgnoringCase(request.fetchSite, "same-site")) {
        return AccessVerdict::Forbid;
    }
    if (request.path.starts_with("/api/") && request.origin.empty()) {
        return AccessVerdict::Forbid;
    }
    // The token is traded only on GET "/". A token on another path or method falls through to the
    // cookie test.
    bool startUrl = request.method == "GET" && request.path == "/" && request.token;
    if (startUrl && equalSecrets(*request.token, m_token)) {
        return AccessVerdict::TradeToken;
    }
    return hasSessionCookie(request.cookies) ? AccessVerdict::Allow : AccessVerdict::Forbid;
}

GuardedRequest guardedRequestOf(const RequestHead& head) {
    auto field = [&head](std::string_view name) { return std::string(head.field(name).value_or("")); };
    GuardedRequest guarded{
        head.method,     head.path,   field("Host"), field("Origin"), field("Sec-Fetch-Site"),
        field("Cookie"), std::nullopt};
    if (auto token = head.queryParameter("token")) {
        guarded.token = std::string(*token);
    }
    return guarded;
}

std::string AccessGuard::sessionCookie() const {
    return std::string(SESSION_COOKIE) + "=" + m_cookieSecret + "; Path=/; HttpOnly; SameSite=Strict";
}

} // namespace taktwerk
