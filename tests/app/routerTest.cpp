/*
 * Drives the Router with the application's action registry over the controller fixture, sending
 * raw request bodies as the page posts them. Each refused body must come back with HTTP 400, the
 * same message in both error and status, and no regions. The view, the month and the record must
 * also stay as they were. Most tests follow the same order: confirm the notices, enter the
 * session, then run actions. The locked test calls enter only at its end, and the last tests show
 * that a throwing handler leaves no partial answer and that closed or foreign months take no
 * change.
 */
#include "app/router.h"

#include "appFixture.h"
#include "security/systemNotices.h"

#include <stdexcept>

using namespace taktwerk;
using taktwerk::testing::ControllerFixture;

// The view is switched to help first. Each case then checks that help and the month "august" are
// still active, so a partly applied request would show.
TEST_F(ControllerFixture, RouterAnswersMalformedRequestsWithAMessageAndChangesNothing) {
    Router router(controller, applicationActions());
    // Without confirmed notices and an unlocked session, the router would refuse these actions as
    // unknown (see the locked test), and the table would test the lock instead of parsing.
    folder.confirmAllNotices();
    enter();
    ASSERT_EQ(router.runAction(R"({"action":"switchView","args":{"view":"help"}})").httpStatus, 200);

    struct Case {
        const char* name;
        std::string body;
        std::string message;
    };
    // A plain unknown name such as dropTables is echoed in the message, but one containing markup
    // is answered without it. A numeric value for selectMonth counts as missing. Nesting is
    // capped: the object plus eight arrays is refused, and the 50000-level body gets the same
    // answer. A repeated member or action is refused outright; neither the first nor the last one
    // wins.
    const Case cases[] = {
        {"not JSON", "{\"action\":", "Die Anfrage konnte nicht gelesen werden."},
        {"not an object", "[1,2]", "Die Anfrage konnte nicht gelesen werden."},
        {"no action", R"({"args":{}})", "Die Anfrage nennt keine Aktion."},
        {"action not text", R"({"action":7})", "Die Anfrage nennt keine Aktion."},
        {"args not an object", R"({"action":"switchView","args":"month"})",
         "Die Anfrage konnte nicht gelesen werden."},
        {"unknown action", R"({"action":"dropTables"})", "Unbekannte Aktion: dropTables."},
        {"unknown action, odd name", R"({"action":"<img src=x>"})", "Unbekannte Aktion."},
        {"missing view", R"({"action":"switchView"})", "Die Anfrage ist unvollständig: view fehlt."},
        {"unknown month", R"({"action":"selectMonth","value":"brumaire"})", "Unbekannter Monat: brumaire."},
        {"month not text", R"({"action":"selectMonth","value":3})",
         "Die Anfrage ist unvollständig: value fehlt."},
        {"unknown notice", R"({"action":"acknowledgeSystemNotice","args":{"noticeId":"x"}})",
         "Unbekannter Hinweis: x."},
        {"unknown filter", R"({"action":"setWarningFilter","args":{"filter":"red"}})",
         "Unbekannter Filter: red."},
        {"checked not boolean", R"({"action":"monthCompactMode","checked":"yes"})",
         "Die Anfrage konnte nicht gelesen werden."},
        {"unknown tab", R"({"action":"monthTab","args":{"monthTab":"print"}})", "Unbekannter Reiter: print."},
        {"byte order mark", "\xEF\xBB\xBF{\"action\":\"switchView\",\"args\":{\"view\":\"month\"}}",
         "Die Anfrage konnte nicht gelesen werden."},
        {"nested one level too deep",
         R"({"action":"switchView","args":{"view":"month"},"value":[[[[[[[[]]]]]]]]})",
         "Die Anfrage konnte nicht gelesen werden."},
        {"nested fifty thousand levels deep",
         R"({"action":"switchView","args":{"view":"month"},"fields":)" + std::string(50000, '[') +
             std::string(50000, ']') + "}",
         "Die Anfrage konnte nicht gelesen werden."},
        {"member repeated", R"({"action":"switchView","args":{"view":"month","view":"help"}})",
         "Die Anfrage konnte nicht gelesen werden."},
        {"action repeated", R"({"action":"switchView","action":"selectMonth","args":{"view":"month"}})",
         "Die Anfrage konnte nicht gelesen werden."},
    };
    for (const Case& c : cases) {
        RoutedAnswer routed = router.runAction(c.body);
        EXPECT_EQ(routed.httpStatus, 400) << c.name;
        Json json = routed.answer.toJson(1);
        EXPECT_EQ(json["ok"], false) << c.name;
        EXPECT_EQ(json["error"], c.message) << c.name;
        EXPECT_EQ(json["status"], c.message) << c.name;
        // A refused request redraws no region of the page.
        EXPECT_FALSE(json.contains("regions")) << c.name;
        EXPECT_EQ(controller.viewState().activeView, "help") << c.name;
        EXPECT_EQ(controller.viewState().activeMonth, "august") << c.name;
    }
}

// Pairs with the "nested one level too deep" row above. That row adds one array to this body and
// gets 400, so together the two pin the limit.
TEST_F(ControllerFixture, RouterTakesRequestsNestedUpToTheLimit) {
    Router router(controller, applicationActions());
    folder.confirmAllNotices();
    enter();
    // The request object and seven arrays: eight levels, as many as a request may have.
    RoutedAnswer routed =
        router.runAction(R"({"action":"switchView","args":{"view":"help"},"value":[[[[[[[]]]]]]]})");
    EXPECT_EQ(routed.httpStatus, 200);
    EXPECT_EQ(controller.viewState().activeView, "help");
}

// Before enter, only init and the overlay actions are accepted. Everything else gets 400 and the
// same "Unbekannte Aktion: " status as a name that does not exist at all.
TEST_F(ControllerFixture, WhileLockedOnlyTheOverlayActionsAreAccepted) {
    Router router(controller, applicationActions());
    ASSERT_EQ(router.runAction(R"({"action":"init"})").httpStatus, 200);
    // Built from the first real notice id, so the acknowledgement is valid in itself and fails
    // only because the session is locked.
    const std::string acknowledge = R"({"action":"acknowledgeSystemNotice","args":{"noticeId":")" +
                                    std::string(SYSTEM_NOTICES.front().id) + R"("}})";
    const std::string refused[] = {
        acknowledge,
        R"({"action":"switchView","args":{"view":"month"}})",
        R"({"action":"selectMonth","value":"maerz"})",
        R"({"action":"monthCompactMode","checked":true})",
    };
    for (const std::string& body : refused) {
        RoutedAnswer routed = router.runAction(body);
        EXPECT_EQ(routed.httpStatus, 400) << body;
        // An rfind from position 0 that returns 0 is a starts-with test on the status text.
        EXPECT_EQ(routed.answer.status().value_or("").rfind("Unbekannte Aktion: ", 0), 0u) << body;
    }
    // The read succeeds and finds no entry under the notices key, which shows the refused
    // acknowledgement wrote nothing.
    EXPECT_EQ(folder.store().get(SYSTEM_NOTICES_KEY).value(), std::nullopt) << "nothing written";
    EXPECT_EQ(controller.viewState().activeMonth, "august");
    EXPECT_FALSE(controller.viewState().monthCompactMode);
    // authSubmit with the short password "kurz" still answers 200: the router accepts the action,
    // whatever the password check then decides.
    for (const char* body : {R"({"action":"showRecoveryKeyAuth"})", R"({"action":"backToPasswordAuth"})",
                             R"({"action":"authSubmit","fields":{"password":"kurz"}})"}) {
        EXPECT_EQ(router.runAction(body).httpStatus, 200) << body;
    }

    // After enter, the identical body is accepted, and the notices key now holds a value.
    enter();
    EXPECT_EQ(router.runAction(acknowledge).httpStatus, 200) << "accepted once unlocked";
    EXPECT_TRUE(folder.store().get(SYSTEM_NOTICES_KEY).value().has_value());
}

// The handler sets a status and then throws. The router answers 500 with a general message. The
// controller's pending answer is empty afterwards, so "halb fertig" never reaches the page.
TEST_F(ControllerFixture, RouterDiscardsWhatAFailingHandlerWrote) {
    ActionRegistry actions = applicationActions();
    actions.add("explodes", [](Controller& c, const ActionRequest&) -> Status {
        c.setStatus("halb fertig");
        throw std::runtime_error("boom");
    });
    Router router(controller, std::move(actions));
    enter();
    // Drains what enter produced, so the emptiness check at the end sees only what the failing
    // action left behind.
    controller.takeAnswer();
    RoutedAnswer routed = router.runAction(R"({"action":"explodes"})");
    EXPECT_EQ(routed.httpStatus, 500);
    EXPECT_EQ(routed.answer.status(), "Die Aktion konnte nicht ausgeführt werden.");
    EXPECT_TRUE(controller.takeAnswer().isEmpty());
}

// The toggles send their state in "checked", overviewDetails also sends a value, and the month tab
// comes in args. Each control must land in its own ViewState flag.
TEST_F(ControllerFixture, ViewSettingsAreRecordedFromTheirControls) {
    Router router(controller, applicationActions());
    folder.confirmAllNotices();
    enter();
    router.runAction(R"({"action":"dashboardBvPanel","checked":true})");
    router.runAction(R"({"action":"dashboardYearPanel","checked":true})");
    router.runAction(R"({"action":"overviewDetails","value":"on","checked":true})");
    router.runAction(R"({"action":"monthCompactMode","checked":true})");
    router.runAction(R"({"action":"monthRelevantOnly","checked":true})");
    router.runAction(R"({"action":"monthTab","args":{"monthTab":"sheet"}})");
    const ViewState& view = controller.viewState();
    EXPECT_EQ(view.dashboardBvOpen, true);
    EXPECT_TRUE(view.dashboardYearOpen);
    EXPECT_TRUE(view.overviewDetailsVisible);
    EXPECT_TRUE(view.monthCompactMode);
    EXPECT_TRUE(view.monthRelevantOnly);
    EXPECT_EQ(view.activeMonthTab, "sheet");
}

// One September entry is added, and the record is snapshotted. Each bad request must then leave
// the record equal to that snapshot. A date outside the selected month is refused, even the same
// month a school year later (2027-09-14). Unknown entry ids answer 200 and do nothing. An unknown
// field, kind or warning key answers 400.
TEST_F(ControllerFixture, MonthRequestsOutsideTheMonthOrTheCatalogueChangeNothing) {
    Router router(controller, applicationActions());
    folder.confirmAllNotices();
    enter();
    router.runAction(R"({"action":"selectMonth","value":"september"})");
    ASSERT_EQ(router.runAction(R"({"action":"addEntry","args":{"date":"2026-09-14","assignment":"Urlaub"}})")
                  .httpStatus,
              200);
    const Json before = controller.state();

    struct Case {
        const char* name;
        const char* body;
        int status;
        const char* message; // of a refusal, else empty
    };
    const Case cases[] = {
        {"a date of another month",
         R"({"action":"addEntry","args":{"date":"2026-10-01","assignment":"Urlaub"}})", 400,
         "Das Datum gehört nicht zum gewählten Monat."},
        {"a date of another school year",
         R"({"action":"addEntry","args":{"date":"2027-09-14","assignment":"Urlaub"}})", 400,
         "Das Datum gehört nicht zum gewählten Monat."},
        {"a kind outside the catalogue",
         R"({"action":"addEntry","args":{"date":"2026-09-14","assignment":"<img src=x>"}})", 400,
         "Unbekannte Zuordnung."},
        {"an unknown entry",
         R"({"action":"entryField","args":{"entryId":"gibt-es-nicht","field":"note"},"value":"x"})", 200, ""},
        {"an unknown field",
         R"({"action":"entryField","args":{"entryId":"gibt-es-nicht","field":"scheduleHours"},"value":"9"})",
         400, "Unbekanntes Feld."},
        {"a time for an unknown entry",
         R"({"action":"entryTime","args":{"entryId":"gibt-es-nicht","field":"from"},"value":"08:00","partner":"09:00"})",
         200, ""},
        {"an unknown notice", R"({"action":"acknowledgeWarning","args":{"key":"2026|september|erfunden"}})",
         400, "Dieser Hinweis liegt nicht mehr vor."},
    };
    for (const Case& c : cases) {
        RoutedAnswer routed = router.runAction(c.body);
        EXPECT_EQ(routed.httpStatus, c.status) << c.name;
        // The status is compared only for refusals; an empty message marks the rows that answer
        // 200.
        if (c.message[0] != '\0') {
            EXPECT_EQ(routed.answer.status(), c.message) << c.name;
        }
        EXPECT_EQ(controller.state(), before) << c.name;
    }

    // A closed month takes no change, also not by a request sent directly.
    controller.state()["monthSettings"]["oktober"] = Json{{"closed", true}};
    // The snapshot is taken after the closed flag is set, so the flag itself is part of what must
    // stay unchanged.
    const Json locked = controller.state();
    // The id of the entry added above. entryField and deleteEntry therefore target an existing
    // entry, and only the closure can stop them.
    const std::string id = controller.state()["entries"]["september"][0]["id"];
    for (const std::string& body :
         {std::string(R"({"action":"addEntry","args":{"date":"2026-09-15","assignment":"Krank"}})"),
          R"({"action":"entryField","args":{"entryId":")" + id + R"(","field":"note"},"value":"x"})",
          R"({"action":"deleteEntry","args":{"entryId":")" + id + R"("}})",
          std::string(R"({"action":"paidPlusHours","value":"4"})")}) {
        // The HTTP status is left unchecked here; only the record has to stay the same.
        router.runAction(body);
        EXPECT_EQ(controller.state(), locked) << body;
    }
}
