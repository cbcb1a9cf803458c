#include "common/requestDispatch.h"

#include "app/application.h"
#include "common/commandLine.h"
#include "common/contentSecurityPolicy.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace taktwerk;

namespace {

std::optional<std::string> header(const ShellResponse& response, const std::string& name) {
    auto headers = RequestDispatcher::headersFor(response);
    auto found = std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return h.first == name; });
    return found == headers.end() ? std::nullopt : std::optional<std::string>(found->second);
}

struct DispatchFixture : ::testing::Test {
    ManualClock clock{std::chrono::system_clock::time_point{}};
    Application application{clock, nullptr, "Der Datenordner kann nicht angelegt werden."};
    RequestDispatcher dispatcher{application};
};

} // namespace

TEST(ContentSecurityPolicy, IsTheFixedText) {
    EXPECT_EQ(CONTENT_SECURITY_POLICY.size(), 120u);
    EXPECT_EQ(CONTENT_SECURITY_POLICY, "default-src 'self'; img-src 'self' data: blob:; object-src 'none'; "
                                       "frame-src 'none'; base-uri 'none'; form-action 'self'");
}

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
        ShellResponse response = dispatcher.handle({"GET", c.path, ""});
        EXPECT_EQ(response.status, c.status) << c.path;
        EXPECT_EQ(response.contentType, c.contentType) << c.path;
        EXPECT_EQ(header(response, "Content-Security-Policy").has_value(), c.page) << c.path;
        if (c.page) {
            EXPECT_EQ(*header(response, "Content-Security-Policy"), CONTENT_SECURITY_POLICY);
        }
        EXPECT_EQ(header(response, "X-Content-Type-Options"), "nosniff") << c.path;
    }
    ShellResponse page = dispatcher.handle({"GET", "/", ""});
    EXPECT_NE(page.body.find("<title>Taktwerk</title>"), std::string::npos);
    EXPECT_NE(page.body.find("<script type=\"module\" src=\"app.js\"></script>"), std::string::npos);
}

TEST_F(DispatchFixture, PageFrameHasNoInlineCodeOrStyles) {
    std::string page = dispatcher.handle({"GET", "/index.html", ""}).body;
    for (const char* forbidden :
         {" style=", " onclick=", " onload=", " onsubmit=", "<script>", "javascript:"}) {
        EXPECT_EQ(page.find(forbidden), std::string::npos) << forbidden;
    }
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

TEST_F(DispatchFixture, ApiAcceptsOnlyPostAndKnownEndpoints) {
    EXPECT_EQ(dispatcher.handle({"GET", "/api/action", ""}).status, 405);
    EXPECT_EQ(dispatcher.handle({"POST", "/api/nothing", "{}"}).status, 404);
    EXPECT_EQ(dispatcher.handle({"POST", "/index.html", ""}).status, 405);
    ShellResponse action = dispatcher.handle({"POST", "/api/action", R"({"action":"init"})"});
    EXPECT_EQ(action.status, 200);
    EXPECT_EQ(action.contentType, "application/json; charset=utf-8");
    EXPECT_EQ(Json::parse(action.body)["status"], "Der Datenordner kann nicht angelegt werden.");
    ShellResponse refused = dispatcher.handle({"POST", "/api/action", "kaputt"});
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(Json::parse(refused.body)["ok"], false);
    ShellResponse poll = dispatcher.handle({"POST", "/api/poll", R"({"since":999})"});
    EXPECT_TRUE(poll.pollPending);
}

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
