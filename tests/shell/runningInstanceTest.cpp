// The published address of a running browser-mode server: a later start takes it
// only when the server there accepts its token, and the file is the running
// server's own while it lives.
#include "server/runningInstance.h"

#include "security/temporaryFolder.h"
#include "server/accessGuard.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>
#include <string>
#include <thread>

using namespace taktwerk;
using taktwerk::testing::readFile;
using taktwerk::testing::TemporaryFolder;
using taktwerk::testing::writeFile;

namespace {

// A 64-character token. The "short token" case drops one character to show a shorter token is
// refused.
const std::string TOKEN(64, 'a');

// A server on 127.0.0.1 behind the real access guard, as browser mode answers a
// start address.
class GuardedServer {
  public:
    // The guard is built with the given token and a fresh random second token. Every request is
    // answered in the pre-routing handler: a TradeToken verdict gets 303 with the session cookie,
    // anything else 403, and no route ever runs.
    explicit GuardedServer(std::string token) : m_guard(std::move(token), randomToken()) {
        m_server.set_pre_routing_handler([this](const httplib::Request& request,
                                                httplib::Response& response) {
            // Only the method, path, Host header and query token are filled in. The other fields
            // stay empty and std::nullopt.
            GuardedRequest guarded{request.method, request.path, request.get_header_value("Host"), "", "", "",
                                   std::nullopt};
            if (request.has_param("token")) {
                guarded.token = request.get_param_value("token");
            }
            if (m_guard.check(guarded) == AccessVerdict::TradeToken) {
                response.status = 303;
                response.set_header("Set-Cookie", m_guard.sessionCookie());
            } else {
                response.status = 403;
            }
            return httplib::Server::HandlerResponse::Handled;
        });
        // Binding before listening gives a port the guard can be told before any request arrives.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_guard.setPort(m_port);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits until the listening thread runs, so a request sent right after construction finds
        // the server ready.
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // stop ends listen_after_bind on the server thread, so the join returns.
    ~GuardedServer() {
        m_server.stop();
        m_thread.join();
    }

    int port() const { return m_port; }

  private:
    AccessGuard m_guard;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// The start-address format written to the instance file and expected back from
// runningInstanceAddress.
std::string startAddress(int port, const std::string& token) {
    return "http://127.0.0.1:" + std::to_string(port) + "/?token=" + token;
}

// A port where nothing listens (any more): one a server had and gave back.
int closedPort() {
    // The temporary server binds a port, reports it and is destroyed at the end of the full
    // expression, so nothing listens there when the port is returned.
    return GuardedServer(TOKEN).port();
}

} // namespace

TEST(RunningInstance, TakesTheAddressOfAServerThatAcceptsItsToken) {
    TemporaryFolder folder;
    GuardedServer server(TOKEN);
    std::filesystem::path file = folder.path() / RUNNING_INSTANCE_FILE_NAME;
    writeFile(file, startAddress(server.port(), TOKEN));

    // The file holds exactly the start address, and the server there accepts TOKEN, so the same
    // text comes back.
    EXPECT_EQ(runningInstanceAddress(file), startAddress(server.port(), TOKEN));
}

TEST(RunningInstance, IgnoresWhatNoRunningServerStandsBehind) {
    TemporaryFolder folder;
    GuardedServer server(TOKEN);
    std::string otherToken(64, 'b');
    struct Case {
        const char* name;
        std::optional<std::string> content; // nothing: no file
    };
    const Case cases[] = {
        {"no file", std::nullopt},
        {"empty file", ""},
        {"another text", "hello"},
        {"address with a line end", startAddress(server.port(), TOKEN) + "\n"},
        {"short token", startAddress(server.port(), TOKEN.substr(1))},
        {"other host", "http://localhost:" + std::to_string(server.port()) + "/?token=" + TOKEN},
        {"server gone (stale file)", startAddress(closedPort(), TOKEN)},
        {"server of another start (token refused)", startAddress(server.port(), otherToken)},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.name);
        std::filesystem::path file = folder.path() / RUNNING_INSTANCE_FILE_NAME;
        // Each case starts with no file; remove does nothing when the file is already missing.
        std::filesystem::remove(file);
        if (current.content) {
            writeFile(file, *current.content);
        }
        EXPECT_EQ(runningInstanceAddress(file), std::nullopt);
    }
}

// In the first block, a stale file is overwritten and then removed when published goes out of
// scope. In the second, the file is rewritten with another address and survives destruction, so
// only a file still holding the object's own address is removed.
TEST(RunningInstance, PublishesWhileAliveAndRemovesOnlyItsOwnFile) {
    TemporaryFolder folder;
    std::filesystem::path file = folder.path() / RUNNING_INSTANCE_FILE_NAME;
    writeFile(file, startAddress(closedPort(), TOKEN)); // left behind by a crashed server
    std::string address = startAddress(4321, TOKEN);
    {
        PublishedAddress published(file, address);
        EXPECT_TRUE(published.published());
        EXPECT_EQ(readFile(file), address);
    }
    EXPECT_FALSE(std::filesystem::exists(file));

    std::string laterServer = startAddress(4322, TOKEN);
    {
        PublishedAddress published(file, address);
        writeFile(file, laterServer); // a second server took over meanwhile
    }
    EXPECT_EQ(readFile(file), laterServer);
}

TEST(RunningInstance, PublishedFileIsOwnerOnly) {
    TemporaryFolder folder;
    std::filesystem::path file = folder.path() / RUNNING_INSTANCE_FILE_NAME;
    writeFile(file, "old");
    // The file is made fully accessible first, so the check shows publishing narrows its
    // permissions.
    std::filesystem::permissions(file, std::filesystem::perms::all);

    PublishedAddress published(file, startAddress(4321, TOKEN));
    ASSERT_TRUE(published.published());
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The parent folder does not exist, so no file can be made. Construction still completes and
// published() reports false.
TEST(RunningInstance, NothingIsPublishedWhereNoFileCanBeMade) {
    TemporaryFolder folder;
    PublishedAddress published(folder.path() / "missing folder" / RUNNING_INSTANCE_FILE_NAME,
                               startAddress(4321, TOKEN));
    EXPECT_FALSE(published.published());
}
