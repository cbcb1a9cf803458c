// The gate of browser mode over real loopback connections: what it hands on, what
// it answers itself, and how the sockets it hands on are set up.
#include "server/connectionGate.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace taktwerk;
using namespace std::chrono_literals;

namespace {

// Fixture: a loopback listener whose accepted sockets are adopted by a real gate. The gate's
// screen refuses only "/forbidden", and its admit callback records every request it hands on.
struct GateFixture : ::testing::Test {
    int listener = -1;
    std::vector<int> clients;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<ConnectionGate::Admitted> admitted;
    // The screen sees each parsed head first. A returned status makes the gate answer the request
    // itself (403 here), while std::nullopt lets it through to the callback below.
    ConnectionGate gate{[](const RequestHead& head) -> std::optional<int> {
                            if (head.path == "/forbidden") {
                                return 403;
                            }
                            return std::nullopt;
                        },
                        [this](ConnectionGate::Admitted request) {
                            // The lock pairs with awaitAdmitted, which reads admitted.size() under
                            // the same mutex. notify_all after the push wakes it to check again.
                            std::lock_guard lock(mutex);
                            admitted.push_back(std::move(request));
                            arrived.notify_all();
                        }};

    // The port is left zero, so bind takes a free loopback port that connectClient later reads
    // back with getsockname. The backlog lets connect finish before accept is called.
    GateFixture() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 16);
    }
    // The gate is stopped before the client ends and the listener are closed. The server ends are
    // not closed here because adopt handed them to the gate.
    ~GateFixture() override {
        gate.stop();
        for (int client : clients) {
            close(client);
        }
        close(listener);
    }

    // A client connected through the gate.
    int connectClient() {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        int client = socket(AF_INET, SOCK_STREAM, 0);
        // connect completes against the listen backlog, so the single-threaded order of connect,
        // then accept, then adopt does not block.
        EXPECT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        gate.adopt(accept(listener, nullptr, nullptr));
        clients.push_back(client);
        return client;
    }

    static void sendText(int client, const std::string& text) {
        // MSG_NOSIGNAL stops a send to a connection the gate has already closed from raising
        // SIGPIPE. The whole text must go out in a single call.
        ASSERT_EQ(send(client, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
    }

    // Everything the gate sends until it closes the connection.
    static std::string readToEnd(int client) {
        // The 10-second receive timeout bounds the loop. recv returns 0 when the gate closes the
        // connection and -1 on timeout or error, and either ends the loop with whatever has
        // arrived.
        timeval timeout{10, 0};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::string received;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = recv(client, buffer, sizeof buffer, 0)) > 0) {
            received.append(buffer, static_cast<std::size_t>(got));
        }
        return received;
    }

    // Returns false if fewer than count requests were admitted within 10 seconds. The predicate
    // also counts requests that arrived before the wait began.
    bool awaitAdmitted(std::size_t count) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, 10s, [&] { return admitted.size() >= count; });
    }
};

} // namespace

TEST_F(GateFixture, HandsOnACompleteHeadOnASocketThatSendsAtOnce) {
    int client = connectClient();
    // The head arrives in two writes, so the gate has to keep reading until the blank line. The
    // body "{}" comes in the same write as the end of the head.
    sendText(client, "POST /api/action HTTP/1.1\r\nHost: h\r\n");
    sendText(client, "Content-Length: 2\r\n\r\n{}");
    ASSERT_TRUE(awaitAdmitted(1));
    ConnectionGate::Admitted& request = admitted.front();
    EXPECT_EQ(request.head.path, "/api/action");
    EXPECT_EQ(request.head.contentLength, 2u);
    // unread() starts with the head. The bytes after headLength are body bytes the gate read
    // together with the head but did not consume.
    EXPECT_EQ(request.connection.unread().substr(request.headLength), "{}")
        << "what came after the head stays";

    // The option is read from the socket the gate handed on, which shows the gate set TCP_NODELAY
    // on the adopted connection.
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    ASSERT_EQ(getsockopt(request.connection.socket(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
    EXPECT_NE(noDelay, 0) << "answers must not wait for the client's delayed acknowledgement";

    // Served and kept alive: the next request on the same connection is handed on again.
    request.connection.take(request.headLength + 2);
    gate.resume(std::move(request.connection));
    sendText(client, "GET /styles.css HTTP/1.1\r\nHost: h\r\n\r\n");
    ASSERT_TRUE(awaitAdmitted(2));
    EXPECT_EQ(admitted.back().head.path, "/styles.css");
}

TEST_F(GateFixture, AnswersRefusalsItselfAndClosesTheConnection) {
    struct Case {
        const char* name;
        std::string request;
        const char* statusLine;
    };
    const Case cases[] = {
        {"refused by the screen", "GET /forbidden HTTP/1.1\r\nHost: h\r\n\r\n", "HTTP/1.1 403 Forbidden\r\n"},
        {"head too large", "GET / HTTP/1.1\r\nX-Filler: " + std::string(MAX_HEAD_BYTES, 'x') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
        {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"unknown transfer coding", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n",
         "HTTP/1.1 501 Not Implemented\r\n"},
    };
    // Each case uses a fresh connection. readToEnd returning at all shows the gate closed the
    // connection.
    for (const Case& c : cases) {
        int client = connectClient();
        sendText(client, c.request);
        std::string answer = readToEnd(client);
        // rfind with position 0 can only match at the start, so this is a starts-with check on the
        // status line.
        EXPECT_EQ(answer.rfind(c.statusLine, 0), 0u) << c.name << ": " << answer;
        EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << c.name;
    }
    // No case may reach the admit callback. The lock is needed because the callback writes
    // admitted.
    std::lock_guard lock(mutex);
    EXPECT_TRUE(admitted.empty());
}
