#include "server/httpServer.h"

#include "common/requestDispatch.h"
#include "server/accessGuard.h"
#include "server/loopbackServer.h"
#include "server/platform/socketCalls.h"
#include "server/platform/stopSignals.h"
#include "server/timerThread.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <thread>

namespace taktwerk {

namespace {

GuardedRequest guardedRequest(const httplib::Request& request) {
    GuardedRequest guarded{request.method,
                           request.path,
                           request.get_header_value("Host"),
                           request.get_header_value("Origin"),
                           request.get_header_value("Sec-Fetch-Site"),
                           request.get_header_value("Cookie"),
                           std::nullopt};
    if (request.has_param("token")) {
        guarded.token = request.get_param_value("token");
    }
    return guarded;
}

void writeResponse(const ShellResponse& shellResponse, httplib::Response& response) {
    response.status = shellResponse.status;
    for (const auto& [name, value] : RequestDispatcher::headersFor(shellResponse)) {
        if (name != "Content-Type") {
            response.set_header(name, value);
        }
    }
    response.set_content(shellResponse.body, shellResponse.contentType);
}

} // namespace

int runHttpServer(Application& application, int port, const ServeHooks& hooks) {
    if (!platform::installStopSignals()) {
        std::fputs("error while running taktwerk: Signale können nicht eingerichtet werden\n", stderr);
        return 1;
    }
    // "Taktwerk beenden" in the page stops the server as a stop signal does.
    application.setQuitHandler([] { platform::requestStop(); });
    AccessGuard guard(randomToken(), randomToken());
    RequestDispatcher dispatcher(application);
    // Every complete request head is screened before it costs anything: refused
    // without the cookie (and the other checks of the guard), or when the body it
    // announces is larger than its route takes. A body sent in chunks is bounded
    // while it is read.
    LoopbackServer server(application, [&guard](const RequestHead& head) -> std::optional<int> {
        if (guard.check(guardedRequestOf(head)) == AccessVerdict::Forbid) {
            return 403;
        }
        if (head.bodyBytesAnnounced() > routeLimitsFor(head.method, head.path).maxBodyBytes) {
            return 413;
        }
        return std::nullopt;
    });
    server.set_payload_max_length(MAX_FILE_BYTES);
    server.set_keep_alive_timeout(REQUEST_HEAD_TIMEOUT.count());
    server.set_keep_alive_max_count(1000);
    server.set_tcp_nodelay(true);
    server.set_socket_options(
        [](socket_t socket) { platform::configureListening(static_cast<platform::NativeSocket>(socket)); });
    // An error ends the connection (a body the error left unread must not be taken
    // for the next request); the client is told so.
    server.set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.status >= 400 && !response.has_header("Connection")) {
            response.set_header("Connection", "close");
        }
    });

    server.set_pre_routing_handler([&](const httplib::Request& request, httplib::Response& response) {
        // Answers leave uncompressed. The library compresses every text answer the
        // browser accepts compressed, with Brotli at its slowest setting: over the
        // loopback interface that took longer than sending (about 100 ms for the
        // style sheet, with the page waiting). Without the header it sends them as
        // they are. The request is the library's own object, handed over read-only.
        const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
        switch (guard.check(guardedRequest(request))) {
        case AccessVerdict::Allow:
            return httplib::Server::HandlerResponse::Unhandled;
        case AccessVerdict::TradeToken:
            response.status = 303;
            response.set_header("Set-Cookie", guard.sessionCookie());
            response.set_header("Location", "/");
            response.set_header("Cache-Control", "no-store");
            response.set_header("Referrer-Policy", "no-referrer");
            return httplib::Server::HandlerResponse::Handled;
        case AccessVerdict::Forbid:
            break;
        }
        response.status = 403;
        response.set_content("", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });

    // Polls never get here: the server reads and parks them itself.
    auto handle = [&](const httplib::Request& request, httplib::Response& response) {
        writeResponse(dispatcher.handle({request.method, request.path, request.body}), response);
    };
    // A chosen file arrives as the body of api/file; it is taken over, not copied.
    auto handleFile = [&](const httplib::Request& request, httplib::Response& response,
                          const httplib::ContentReader& readContent) {
        std::string bytes;
        bool complete = readContent([&bytes](const char* data, std::size_t length) {
            if (bytes.size() + length > MAX_FILE_BYTES) {
                return false;
            }
            bytes.append(data, length);
            return true;
        });
        if (!complete) {
            writeResponse(RequestDispatcher::tooLargeResponse(), response);
            return;
        }
        writeResponse(dispatcher.handle({request.method, request.path, std::move(bytes),
                                         request.get_header_value(std::string(FILE_REQUEST_HEADER).c_str())}),
                      response);
    };
    server.Post("/api/file", handleFile);
    server.Get(".*", handle);
    server.Post(".*", handle);

    TimerThread timers(application);
    application.setWakeHandler([&timers, &server] {
        timers.wake();
        server.answersMayBeReady();
    });

    int boundPort = port == 0 ? server.bind_to_any_port("127.0.0.1") : port;
    if (port != 0 && !server.bind_to_port("127.0.0.1", port)) {
        boundPort = -1;
    }
    if (boundPort <= 0) {
        application.setWakeHandler(nullptr);
        application.setQuitHandler(nullptr);
        std::fprintf(stderr, "error while running taktwerk: Port %d auf 127.0.0.1 ist nicht verfügbar\n",
                     port);
        return 1;
    }
    guard.setPort(boundPort);
    server.widenAcceptQueue();

    // A stop may come before the listening loop runs (a signal right after the start
    // line); the library's stop() acts only on a running loop, so it is repeated until
    // the loop has taken it or has ended by itself.
    std::atomic<bool> listenEnded{false};
    std::thread signalWaiter([&] {
        platform::waitForStopRequest();
        application.closePolls();
        while (!listenEnded.load()) {
            if (server.is_running()) {
                server.stop();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    std::string startAddress = "http://127.0.0.1:" + std::to_string(boundPort) + "/?token=" + guard.token();
    std::printf("Taktwerk läuft: %s\n", startAddress.c_str());
    std::fflush(stdout);
    if (hooks.started) {
        hooks.started(startAddress);
    }
    bool listened = server.listen_after_bind();
    listenEnded = true;
    server.closeConnections();

    // Wake the signal thread if the server ended for another reason.
    platform::requestStop();
    signalWaiter.join();
    application.setWakeHandler(nullptr);
    application.setQuitHandler(nullptr);
    timers.stop();
    application.shutdown();
    if (hooks.stopped) {
        hooks.stopped();
    }
    platform::stopCompleted();
    if (!listened) {
        std::fprintf(stderr, "error while running taktwerk: der Server wurde unerwartet beendet\n");
        return 1;
    }
    return 0;
}

} // namespace taktwerk
