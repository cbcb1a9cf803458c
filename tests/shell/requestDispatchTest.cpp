/*
 * Checks the request dispatcher: which embedded assets it serves and with which headers, which
 * methods and paths the API takes, and the body limit of each route. It also checks how a file
 * upload carries its request in a percent-encoded field beside the raw bytes. The fixed content
 * security policy and command-line parsing are tested here too. Every dispatch runs against an
 * Application on a manual clock at the epoch, built with a status text that comes back as the
 * "status" of an init action.
 */
#include "common/requestDispatch.h"

#include "app/application.h"
#include "common/commandLine.h"
#include "common/contentSecurityPolicy.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace taktwerk;

namespace {

// Finds the first header whose name matches exactly in the list headersFor builds, so names must
// be spelled as the dispatcher spells them. Returns std::nullopt when there is none.
std::optional<std::string> header(const ShellResponse& response, const std::string& name) {
    auto headers = RequestDispatcher::headersFor(response);
    auto found = std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return h.first == name; });
    return found == headers.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// Each test gets its own Application and dispatcher, so state changed by one handle call is
// visible only within that test.
struct DispatchFixture : ::testing::Test {
    ManualClock clock{std::chrono::system_clock::time_point{}};
    Application application{clock, nullptr, "Der Datenordner kann nicht angelegt werden."};
    RequestDispatcher dispatcher{application};
};

} // namespace

// Both the length and the full text are pinned, so any change to the policy fails here.
TEST(ContentSecurityPolicy, IsTheFixedText) {
    EXPECT_EQ(CONTENT_SECURITY_POLICY.size(), 120u);
    EXPECT_EQ(CONTENT_SECURITY_POLICY, "default-src 'self'; img-src 'self' data: blob:; object-src 'none'; "
                                       "frame-src 'none'; base-uri 'none'; form-action 'self'");
}

// Only "/" and "/index.html" count as pages, and only they carry the policy and X-Frame-Options:
// DENY. Every response, 404 included, carries nosniff. Matching is exact and case-sensitive, so
// "/INDEX.HTML", "/index.htm" and a path with ".." give 404. GET on "/api/" gives 405.
TEST_F(DispatchFixture, ServesEmbeddedAssetsAndOnlyPagesCarryThePolicy) {
    struct Case {
        const char* path;
        int status;
        const char* contentType;
        bool page;
    };
    const Case cases[] = {
        {"/", 200, "text/html; charset=utf-8", true},
        {"/index.html", 200, "text/html; charset=utf-8", true},
        {"/styles.css", 200, "text/css; charset=utf-8", false},
        {"/app.js", 200, "text/javascript; charset=utf-8", false},
        {"/vendor/morphdom.js", 200, "text/javascript; charset=utf-8", false},
        {"/icon-32.png", 200, "image/png", false},
        {"/index.htm", 404, "text/plain; charset=utf-8", false},
        {"/../index.html", 404, "text/plain; charset=utf-8", false},
        {"/INDEX.HTML", 404, "text/plain; charset=utf-8", false},
        {"/api/", 405, "text/plain; charset=utf-8", false},
    };
    for (const Case& c : cases) {
        // Requests are written as method, path, body.
        ShellResponse response = dispatcher.handle({"GET", c.path, ""});
        EXPECT_EQ(response.status, c.status) << c.path;
        EXPECT_EQ(response.contentType, c.contentType) << c.path;
        EXPECT_EQ(header(response, "Content-Security-Policy").has_value(), c.page) << c.path;
        if (c.page) {
            EXPECT_EQ(*header(response, "Content-Security-Policy"), CONTENT_SECURITY_POLICY);
        }
        EXPECT_EQ(header(response, "X-Content-Type-Options"), "nosniff") << c.path;
        // Content-Type also appears in the header list, with the same value as the contentType
        // field.
        EXPECT_EQ(header(response, "Content-Type"), c.contentType) << "the type is one of the headers";
        EXPECT_EQ(header(response, "X-Frame-Options"),
                  c.page ? std::optional<std::string>("DENY") : std::nullopt)
            << c.path;
    }
    // "/" serves the frame page, which loads app.js as an ES module.
    ShellResponse page = dispatcher.handle({"GET", "/", ""});
    EXPECT_NE(page.body.find("<title>Taktwerk</title>"), std::string::npos);
    EXPECT_NE(page.body.find("<script type=\"module\" src=\"app.js\"></script>"), std::string::npos);
}

// The forbidden fragments are inline styles, event-handler attributes, inline script tags and
// javascript: URLs. A policy of default-src 'self' without 'unsafe-inline' would block all of
// these.
TEST_F(DispatchFixture, PageFrameHasNoInlineCodeOrStyles) {
    std::string page = dispatcher.handle({"GET", "/index.html", ""}).body;
    for (const char* forbidden :
         {" style=", " onclick=", " onload=", " onsubmit=", "<script>", "javascript:"}) {
        EXPECT_EQ(page.find(forbidden), std::string::npos) << forbidden;
    }
    // Each id must appear as id="..." in double quotes, spelled exactly as listed.
    for (const char* id : {"authOverlay",     "authForm",      "authPassword",     "authPasswordConfirm",
                           "authSubmit",      "warningsNav",   "warningsNavCount", "lockApp",
                           "exportJson",      "importJson",    "schoolYear",       "monthSelect",
                           "saveState",       "dashboardView", "monthView",        "warningsView",
                           "scheduleView",    "settingsView",  "helpView",         "infoView",
                           "exportView",      "printView",     "monthClosed",      "paidPlusHours",
                           "entriesTable",    "monthSheet",    "warningsPage",     "certificateEndTime",
                           "workdaySelector", "studentEditor", "securitySettings", "exportList"}) {
        EXPECT_NE(page.find("id=\"" + std::string(id) + "\""), std::string::npos) << id;
    }
}

// A GET on an endpoint and a POST on a page both give 405. A POST to an unknown endpoint gives
// 404. A body that is not JSON gives 400 with "ok": false.
TEST_F(DispatchFixture, ApiAcceptsOnlyPostAndKnownEndpoints) {
    EXPECT_EQ(dispatcher.handle({"GET", "/api/action", ""}).status, 405);
    EXPECT_EQ(dispatcher.handle({"POST", "/api/nothing", "{}"}).status, 404);
    EXPECT_EQ(dispatcher.handle({"POST", "/index.html", ""}).status, 405);
    ShellResponse action = dispatcher.handle({"POST", "/api/action", R"({"action":"init"})"});
    EXPECT_EQ(action.status, 200);
    EXPECT_EQ(action.contentType, "application/json; charset=utf-8");
    // The init action answers with the status text the fixture's Application was built with.
    EXPECT_EQ(Json::parse(action.body)["status"], "Der Datenordner kann nicht angelegt werden.");
    ShellResponse refused = dispatcher.handle({"POST", "/api/action", "kaputt"});
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(Json::parse(refused.body)["ok"], false);
    // On a fresh application, a poll with since 999 comes back with pollPending set.
    ShellResponse poll = dispatcher.handle({"POST", "/api/poll", R"({"since":999})"});
    EXPECT_TRUE(poll.pollPending);
}

// routeLimitsFor gives each method and path its own body limit. Every route that takes no body
// gets 0, including unknown endpoints, pages, and GET on the file endpoint.
TEST_F(DispatchFixture, EachRouteTakesABodyOfItsOwnSize) {
    struct Case {
        const char* method;
        const char* path;
        std::size_t maxBody;
    };
    const Case cases[] = {
        {"POST", "/api/action", MAX_ACTION_BODY_BYTES},
        {"POST", "/api/poll", MAX_POLL_BODY_BYTES},
        {"POST", "/api/file", MAX_FILE_BYTES},
        {"GET", "/api/file", 0},
        {"GET", "/index.html", 0},
        {"POST", "/index.html", 0},
        {"POST", "/api/nothing", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(routeLimitsFor(c.method, c.path).maxBodyBytes, c.maxBody) << c.method << " " << c.path;
    }
    // 52428800 bytes is 50 × 1024 × 1024.
    EXPECT_EQ(MAX_FILE_BYTES, 52428800u) << "the file limit of the backup import";
    EXPECT_LT(MAX_ACTION_BODY_BYTES, MAX_FILE_BYTES);

    // One byte beyond its route's limit is refused before anything reads it.
    std::string action = R"({"action":"init","value":")" + std::string(MAX_ACTION_BODY_BYTES, 'x') + "\"}";
    EXPECT_EQ(dispatcher.handle({"POST", "/api/action", action}).status, 413);
    EXPECT_EQ(dispatcher.handle({"POST", "/api/poll", std::string(MAX_POLL_BODY_BYTES + 1, ' ')}).status,
              413);
    // 28 bytes of JSON plus MAX_ACTION_BODY_BYTES - 30 bytes of filler makes a body 2 bytes under
    // the limit.
    std::string fits = R"({"action":"init","value":")" + std::string(MAX_ACTION_BODY_BYTES - 30, 'x') + "\"}";
    EXPECT_EQ(dispatcher.handle({"POST", "/api/action", fits}).status, 200);
}

// The body holds the raw file bytes, and the fourth field carries the request as percent-encoded
// JSON. Its "size" of 3 must match the body length.
TEST_F(DispatchFixture, AFileArrivesAsBytesWithItsRequestInAHeader) {
    // encodeURIComponent('{"action":"importJson","file":{"name":"b ä.json","size":3}}')
    const std::string request = "%7B%22action%22%3A%22importJson%22%2C%22file%22%3A%7B%22name%22%3A%22b%20%"
                                "C3%A4.json%22%2C%22size%22%3A3%7D%7D";
    ShellResponse read = dispatcher.handle({"POST", "/api/file", "abc", request});
    // Only the error text is checked. It comes from the application, which shows the request was
    // decoded and handed on.
    EXPECT_EQ(Json::parse(read.body)["error"], "Unbekannte Aktion: importJson.")
        << "read and handed on (no action of that name is open while locked)";
    // "abcd" is 4 bytes against the declared size of 3. It gets the same read error as an
    // undecodable request.
    ShellResponse wrongSize = dispatcher.handle({"POST", "/api/file", "abcd", request});
    EXPECT_EQ(wrongSize.status, 400);
    EXPECT_EQ(Json::parse(wrongSize.body)["error"], "Die Anfrage konnte nicht gelesen werden.");
    // Dropping the last character leaves the request ending in "%7", an incomplete escape.
    ShellResponse brokenEscape =
        dispatcher.handle({"POST", "/api/file", "abc", request.substr(0, request.size() - 1)});
    EXPECT_EQ(Json::parse(brokenEscape.body)["error"], "Die Anfrage konnte nicht gelesen werden.");
}

// No arguments gives desktop mode. --port is accepted before or after --serve, but only together
// with it. A missing port value, "70000", "-1", "80x" or an unknown flag yields no command line
// and a non-empty error. The port is 0 when none is given.
TEST(CommandLine, ReadsTheModesAndRefusesTheRest) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<ShellMode> mode;
        int port;
    };
    const Case cases[] = {
        {{}, ShellMode::Desktop, 0},
        {{"--serve"}, ShellMode::Serve, 0},
        {{"--serve", "--port", "8080"}, ShellMode::Serve, 8080},
        {{"--port", "0", "--serve"}, ShellMode::Serve, 0},
        {{"--smoke-test"}, ShellMode::SmokeTest, 0},
        {{"--port", "8080"}, std::nullopt, 0},
        {{"--serve", "--port"}, std::nullopt, 0},
        {{"--serve", "--port", "70000"}, std::nullopt, 0},
        {{"--serve", "--port", "80x"}, std::nullopt, 0},
        {{"--serve", "--port", "-1"}, std::nullopt, 0},
        {{"--verbose"}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        CommandLineResult result = parseCommandLine(c.arguments);
        // Names each case by its first argument only, for the failure message.
        std::string name = c.arguments.empty() ? "(none)" : c.arguments.front() + "...";
        ASSERT_EQ(result.commandLine.has_value(), c.mode.has_value()) << name;
        if (c.mode) {
            EXPECT_EQ(result.commandLine->mode, *c.mode) << name;
            EXPECT_EQ(result.commandLine->port, c.port) << name;
        } else {
            EXPECT_FALSE(result.error.empty()) << name;
        }
    }
}
