#include "common/requestDispatch.h"

#include "assetTable.h"
#include "common/contentSecurityPolicy.h"

namespace taktwerk {

namespace {

constexpr const char* JSON_TYPE = "application/json; charset=utf-8";

ShellResponse plainResponse(int status, std::string text) {
    return ShellResponse{status, "text/plain; charset=utf-8", std::move(text)};
}

} // namespace

ShellResponse RequestDispatcher::pollResponse(std::string json) {
    return ShellResponse{200, JSON_TYPE, std::move(json)};
}

ShellResponse RequestDispatcher::handle(const ShellRequest& request) {
    if (request.path.starts_with("/api/")) {
        if (request.method != "POST") {
            return plainResponse(405, "Nur POST ist erlaubt.");
        }
        if (request.path == "/api/action") {
            ApiReply reply = m_application.action(request.body);
            return ShellResponse{reply.httpStatus, JSON_TYPE, std::move(reply.json)};
        }
        if (request.path == "/api/poll") {
            if (auto reply = m_application.pollNow(request.body)) {
                return pollResponse(std::move(*reply));
            }
            ShellResponse waiting{200, JSON_TYPE, ""};
            waiting.pollPending = true;
            return waiting;
        }
        return plainResponse(404, "Nicht gefunden.");
    }
    if (request.method != "GET" && request.method != "HEAD") {
        return plainResponse(405, "Nur GET ist erlaubt.");
    }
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
        {"X-Content-Type-Options", "nosniff"},
        {"Cache-Control", "no-store"},
        {"Referrer-Policy", "no-referrer"},
    };
    if (response.isPage) {
        headers.emplace_back("Content-Security-Policy", std::string(CONTENT_SECURITY_POLICY));
    }
    return headers;
}

} // namespace taktwerk
