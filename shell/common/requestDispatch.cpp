/*
 * Turns one shell request into a response. Paths under /api/ must be POST, are checked against
 * their route's body limit and go to the Application's action, fileAction or pollNow. Every other
 * path must be GET or HEAD and is served from the embedded assets, with "/" meaning /index.html.
 * headersFor adds the fixed headers to whatever handle returned, and pollResponse builds the reply
 * for a poll that is answered later.
 */
#include "common/requestDispatch.h"

#include "assetTable.h"
#include "common/contentSecurityPolicy.h"

#include <optional>

namespace taktwerk {

namespace {

constexpr const char* JSON_TYPE = "application/json; charset=utf-8";

ShellResponse plainResponse(int status, std::string text) {
    return ShellResponse{status, "text/plain; charset=utf-8", std::move(text)};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Undoes encodeURIComponent; nothing for a broken escape.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    // Each %XY becomes one byte and every other character is copied as it is: "+" stays "+", and
    // "%C3%A4" yields the two bytes of one UTF-8 character.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // A '%' needs two more characters after it: in "ab%4" (size 4), i is 2 and i + 2 = 4
        // reaches the size, so the text is refused.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        int high = hexDigit(text[i + 1]);
        int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

} // namespace

// Unknown routes get a zero byte limit, so any non-empty body exceeds it; only api/file gets the
// longer arrival time of 60 seconds.
RouteLimits routeLimitsFor(std::string_view method, std::string_view path) {
    using std::chrono::seconds;
    if (method == "POST" && path == "/api/action") {
        return {MAX_ACTION_BODY_BYTES, seconds(10)};
    }
    if (method == "POST" && path == "/api/poll") {
        return {MAX_POLL_BODY_BYTES, seconds(10)};
    }
    if (method == "POST" && path == "/api/file") {
        return {MAX_FILE_BYTES, seconds(60)};
    }
    return {0, seconds(10)};
}

ShellResponse RequestDispatcher::pollResponse(std::string json) {
    return ShellResponse{200, JSON_TYPE, std::move(json)};
}

ShellResponse RequestDispatcher::tooLargeResponse() {
    return plainResponse(413, "Die Anfrage ist zu groß.");
}

ShellResponse RequestDispatcher::handle(ShellRequest request) {
    if (request.path.starts_with("/api/")) {
        if (request.method != "POST") {
            return plainResponse(405, "Nur POST ist erlaubt.");
        }
        bool knownRoute =
            request.path == "/api/action" || request.path == "/api/file" || request.path == "/api/poll";
        // Unknown /api/ paths skip this size check and fall through to the 404 below.
        if (knownRoute && request.body.size() > routeLimitsFor(request.method, request.path).maxBodyBytes) {
            return tooLargeResponse();
        }
        if (request.path == "/api/action") {
            ApiReply reply = m_application.action(request.body);
            return ShellResponse{reply.httpStatus, JSON_TYPE, std::move(reply.json)};
        }
        if (request.path == "/api/file") {
            // A header with a broken escape reaches fileAction as an empty request text.
            std::string requestText = percentDecoded(request.fileRequest).value_or(std::string());
            ApiReply reply = m_application.fileAction(requestText, std::move(request.body));
            return ShellResponse{reply.httpStatus, JSON_TYPE, std::move(reply.json)};
        }
        if (request.path == "/api/poll") {
            if (auto reply = m_application.pollNow(request.body)) {
                return pollResponse(std::move(*reply));
            }
            // pollNow had nothing yet, so the response has an empty body and pollPending set,
            // which the shell reads in order to wait.
            ShellResponse waiting{200, JSON_TYPE, ""};
            waiting.pollPending = true;
            return waiting;
        }
        return plainResponse(404, "Nicht gefunden.");
    }
    if (request.method != "GET" && request.method != "HEAD") {
        return plainResponse(405, "Nur GET ist erlaubt.");
    }
    // Both "/" and an empty path serve the page; HEAD gets the same response as GET, body
    // included.
    std::string_view path = request.path == "/" || request.path.empty() ? "/index.html" : request.path;
    auto asset = findAsset(path);
    if (!asset) {
        return plainResponse(404, "Nicht gefunden.");
    }
    ShellResponse response{200, std::string(asset->contentType), std::string(asset->content)};
    response.isPage = asset->isPage;
    return response;
}

std::vector<std::pair<std::string, std::string>>
RequestDispatcher::headersFor(const ShellResponse& response) {
    std::vector<std::pair<std::string, std::string>> headers{
        {"Content-Type", response.contentType},
        {"X-Content-Type-Options", "nosniff"},
        {"Cache-Control", "no-store"},
        {"Referrer-Policy", "no-referrer"},
    };
    if (response.isPage) {
        headers.emplace_back("Content-Security-Policy", std::string(CONTENT_SECURITY_POLICY));
        headers.emplace_back("X-Frame-Options", "DENY");
    }
    return headers;
}

} // namespace taktwerk
