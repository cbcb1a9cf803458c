// "Taktwerk beenden": offered only where the shell can end the program (browser
// mode sets a handler; the desktop window ends when it closes), and when chosen the
// waiting change is written before the answer and the handler runs once after it.
#include "pageSessionFixture.h"
#include "security/authFlows.h"
#include "security/stateHooks.h"

using namespace taktwerk;
using namespace taktwerk::testing;

namespace {

constexpr const char* PASSWORD = "korrekt-pferd";

struct QuitFixture : PageSessionFixture {
    int quits = 0;

    // Whether the answer shows (true) or hides (false) the button; fails when it says neither.
    static bool shows(const Json& answer, const char* id) {
        const Json& attributes = answer.at("attributes").at(id);
        EXPECT_TRUE(attributes.contains("hidden")) << answer.dump();
        return attributes.value("hidden", Json("")).is_null();
    }
    static bool endsThePage(const Json& answer) {
        for (const Json& effect : answer.value("effects", Json::array())) {
            if (effect["type"] == "ended") {
                return effect["text"] == "Taktwerk wurde beendet. Dieser Tab kann jetzt geschlossen werden.";
            }
        }
        return false;
    }
};

} // namespace

TEST_F(QuitFixture, OfferedOnlyWithAHandler) {
    Json withoutHandler = post({{"action", "init"}});
    EXPECT_FALSE(shows(withoutHandler, "quitApp"));
    EXPECT_FALSE(shows(withoutHandler, "authQuitApp"));
    // Asked for anyway (an old page): nothing ends.
    EXPECT_FALSE(endsThePage(post({{"action", "quitApp"}})));

    application->setQuitHandler([this] { ++quits; });
    Json withHandler = post({{"action", "init"}});
    EXPECT_TRUE(shows(withHandler, "quitApp"));
    EXPECT_TRUE(shows(withHandler, "authQuitApp"));
    EXPECT_EQ(quits, 0);
}

TEST_F(QuitFixture, WritesTheWaitingChangeThenStopsOnce) {
    application->setQuitHandler([this] { ++quits; });
    post({{"action", "init"}});
    post({{"action", "authSubmit"}, {"fields", {{"password", PASSWORD}, {"passwordConfirm", PASSWORD}}}});
    awaitBackground(entersApplication);
    application->withController([](Controller& controller) {
        controller.state()["profile"]["firstName"] = "Quintana";
        controller.requestSave(); // waits for the debounce, which the clock never reaches
    });

    Json answer = post({{"action", "quitApp"}});
    EXPECT_TRUE(endsThePage(answer)) << answer.dump();
    EXPECT_EQ(quits, 1);
    auto stored = unlockWithPassword(folder.store(), PASSWORD, applicationStateHooks("2026-09-01"));
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(stored->state["profile"]["firstName"], "Quintana");
    // Other actions do not end anything.
    post({{"action", "switchView"}, {"args", {{"view", "month"}}}});
    EXPECT_EQ(quits, 1);
}
