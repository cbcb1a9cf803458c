/*
 * Drives the Controller through the fixture's manual clock and timer queue and checks the Answer
 * it hands back after each step: which views are shown, which navigation buttons are locked or
 * active, and which status text appears. Open notices force the warnings page and refuse every
 * view switch until each one is acknowledged. After that, a completion banner holds the empty page
 * until leaveNoticeCompletion moves on to the dashboard. Further tests cover the reset done by
 * startPage, a malformed confirmation record, the debounced warning-badge refresh tied to
 * dataRevision, the month and school-year selectors, a controller built without a store, and when
 * a save confirmation may replace the current status.
 */
#include "app/selectors.h"
#include "app/viewCatalogue.h"
#include "appFixture.h"
#include "calculations/catalogues.h"
#include "state/stateDefaults.h"

using namespace taktwerk;
using namespace std::chrono_literals;
using taktwerk::testing::ControllerFixture;

namespace {

// Status that every refused view switch must carry while notices remain open; it is compared
// verbatim, so a change of wording in the controller must be repeated here.
const std::string LOCK_TEXT = "Bitte bestätigen Sie zuerst die noch offenen wichtigen Hinweise.";

} // namespace

// With three unconfirmed notices the first answer shows only the warnings view inside the app
// frame. The month button is locked and aria-disabled, while the warnings button itself stays
// usable and active. The badge and the page both report three open notices.
TEST_F(ControllerFixture, OpenNoticesForceTheWarningsPageAndLockTheNavigation) {
    enter();
    Answer start = controller.takeAnswer();
    EXPECT_EQ(controller.viewState().activeView, "warnings");
    EXPECT_TRUE(isShown(start, "warningsView"));
    EXPECT_FALSE(isShown(start, "dashboardView"));
    EXPECT_TRUE(isShown(start, "appFrame"));
    EXPECT_FALSE(isShown(start, "authOverlay"));
    EXPECT_EQ(start.hasClass("navMonth", "is-locked"), true);
    EXPECT_EQ(start.attribute("navMonth", "aria-disabled"), "true");
    EXPECT_EQ(start.hasClass("warningsNav", "is-locked"), false);
    EXPECT_EQ(start.hasClass("warningsNav", "is-active"), true);
    EXPECT_EQ(start.regions().at("warningsNavCount"), "3");
    EXPECT_NE(start.regions().at("warningsPage").find("3 Hinweise offen."), std::string::npos);

    // Every target is refused the same way, including a name that is no view at all: the active
    // view stays on warnings, and the lock text becomes the status.
    for (std::string_view view : {"month", "dashboard", "info", "noSuchView"}) {
        controller.switchView(view);
        Answer refused = controller.takeAnswer();
        EXPECT_EQ(controller.viewState().activeView, "warnings") << view;
        EXPECT_EQ(refused.status(), LOCK_TEXT) << view;
        EXPECT_TRUE(isShown(refused, "warningsView")) << view;
    }
}

// Acknowledging two of the three notices leaves one open and the lock in place. Only the third
// lifts the lock and sets the completion flag that keeps the banner on screen.
TEST_F(ControllerFixture, ConfirmingTheLastNoticeUnlocksAndShowsTheBannerUntilLeft) {
    enter();
    controller.acknowledgeNotice("private-app-v1");
    controller.acknowledgeNotice("no-clear-names-v1");
    Answer two = controller.takeAnswer();
    EXPECT_EQ(two.hasClass("navMonth", "is-locked"), true);
    EXPECT_NE(two.regions().at("warningsPage").find("1 Hinweis offen."), std::string::npos);
    // The flag stays false while anything is still open, so partial progress never shows the
    // banner.
    EXPECT_FALSE(controller.isNoticeCompletionPending());

    controller.acknowledgeNotice("personal-control-v1");
    Answer last = controller.takeAnswer();
    EXPECT_EQ(last.hasClass("navMonth", "is-locked"), false);
    // Once unlocked, the attribute is removed rather than set to false, so attribute returns
    // nullopt.
    EXPECT_EQ(last.attribute("navMonth", "aria-disabled"), std::nullopt);
    EXPECT_TRUE(controller.isNoticeCompletionPending());
    // While the banner is pending, the controller keeps the warnings view even though it has no
    // items left.
    EXPECT_EQ(controller.viewState().activeView, "warnings") << "the banner keeps the empty page";
    const std::string& page = last.regions().at("warningsPage");
    EXPECT_NE(page.find("✓ Alle wichtigen Anwendungshinweise wurden als gesehen markiert."),
              std::string::npos);
    EXPECT_NE(page.find("Zur Übersicht"), std::string::npos);
    // The banner replaces the ordinary empty-state text, so that text must be absent from the
    // page.
    EXPECT_EQ(page.find("Keine offenen Warnungen"), std::string::npos);
    // An empty string means the hidden attribute is present: the warnings button disappears once
    // nothing is open.
    EXPECT_EQ(last.attribute("warningsNav", "hidden"), "");
    EXPECT_EQ(last.regions().at("warningsPageSummary"), "Alles OK");

    // Clears the completion flag and moves to the dashboard in one step; the next answer shows the
    // dashboard view.
    controller.leaveNoticeCompletion();
    Answer left = controller.takeAnswer();
    EXPECT_EQ(controller.viewState().activeView, "dashboard");
    EXPECT_TRUE(isShown(left, "dashboardView"));
    EXPECT_FALSE(controller.isNoticeCompletionPending());

    // Without items and without the banner the warnings page gives way to the dashboard.
    controller.switchView("warnings");
    // The fallback is silent: no lock text is set, and the following switch to month proves that
    // the lock is really gone.
    EXPECT_EQ(controller.viewState().activeView, "dashboard");
    controller.switchView("month");
    EXPECT_EQ(controller.viewState().activeView, "month");
}

// Confirming every notice before enter makes the dashboard the start view with the initial status.
// No button listed in VIEWS carries the lock class.
TEST_F(ControllerFixture, ConfirmedNoticesStartOnTheDashboardAndUnknownViewsFallBack) {
    folder.confirmAllNotices();
    enter();
    Answer start = controller.takeAnswer();
    EXPECT_EQ(controller.viewState().activeView, "dashboard");
    EXPECT_TRUE(isShown(start, "dashboardView"));
    EXPECT_EQ(start.status(), INITIAL_STATUS);
    for (const ViewInfo& view : VIEWS) {
        EXPECT_EQ(start.hasClass(std::string(view.buttonId), "is-locked"), false) << view.name;
    }
    controller.switchView("help");
    EXPECT_EQ(controller.viewState().activeView, "help");
    Answer help = controller.takeAnswer();
    EXPECT_TRUE(isShown(help, "helpView"));
    EXPECT_EQ(help.hasClass("navHelp", "is-active"), true);
    EXPECT_EQ(help.hasClass("navDashboard", "is-active"), false);
    // A name the controller does not know, here one that looks like markup, makes switchView fall
    // back to the dashboard rather than keep help active.
    controller.switchView("<script>");
    EXPECT_EQ(controller.viewState().activeView, "dashboard");
}

// startPage discards all view state. A month, a view and one requestSave (revision 1) are set
// first, yet afterwards the month is august, the view is dashboard and the revision is 0 again.
TEST_F(ControllerFixture, AStartOfThePageBeginsWithFreshViewState) {
    folder.confirmAllNotices();
    enter();
    controller.selectMonth("maerz");
    controller.switchView("info");
    controller.requestSave();
    controller.startPage();
    EXPECT_EQ(controller.viewState().activeMonth, "august");
    EXPECT_EQ(controller.viewState().activeView, "dashboard");
    EXPECT_EQ(controller.viewState().dataRevision, 0);
}

// The stored record is a JSON array rather than the object keyed by notice id that
// readSystemNoticeState returns, so it counts as no confirmations and all three notices stay open.
// Acknowledging one then writes a proper object whose value is the fixture clock's timestamp.
TEST_F(ControllerFixture, MalformedConfirmationRecordCountsAsEmpty) {
    ASSERT_TRUE(folder.store().set(SYSTEM_NOTICES_KEY, "[\"private-app-v1\"]"));
    enter();
    EXPECT_EQ(controller.collectWarningItems().size(), 3u);
    controller.acknowledgeNotice("private-app-v1");
    EXPECT_EQ(controller.collectWarningItems().size(), 2u);
    Json record = readSystemNoticeState(folder.store());
    EXPECT_EQ(record["private-app-v1"], "2026-09-01T07:00:00.000Z");
}

// The badge refresh is debounced. Each requestSave bumps dataRevision and restarts a 700 ms wait,
// so five saves 200 ms apart produce no answer in between. After the fifth save, 200 + 499 + 1 =
// 700 ms pass before exactly one refresh arrives.
TEST_F(ControllerFixture, WarningBadgeIsRecomputedOnceAfterTypingPauses) {
    folder.confirmAllNotices();
    enter();
    advance(250ms); // the first render found the cache stale and planned a refresh
    Answer first = controller.takeAnswer();
    EXPECT_EQ(first.attribute("warningsNav", "hidden"), "");

    for (int keystroke = 0; keystroke < 5; ++keystroke) {
        controller.requestSave();
        advance(200ms);
        EXPECT_TRUE(controller.takeAnswer().isEmpty()) << "no refresh while typing, keystroke " << keystroke;
    }
    // Five saves give five revisions: the revision counts changes, not refreshes.
    EXPECT_EQ(controller.viewState().dataRevision, 5);
    advance(499ms);
    EXPECT_TRUE(controller.takeAnswer().isEmpty());
    advance(1ms); // 700 ms after the last change
    Answer refreshed = controller.takeAnswer();
    EXPECT_EQ(refreshed.regions().at("warningsNavCount"), "0");
    // An empty nextDue shows that the debounce left a single timer rather than one timer per
    // keystroke.
    EXPECT_FALSE(timers.nextDue().has_value()) << "exactly one refresh";

    // A render with a current cache takes the badge from it without a timer.
    controller.render();
    EXPECT_EQ(controller.takeAnswer().regions().at("warningsNavCount"), "0");
    // The timer slot in viewState stays empty because the cache already matches the current
    // revision.
    EXPECT_FALSE(controller.viewState().warningRefreshTimer.has_value());
}

// Before rendering, a planned refresh checks two things: the active view must not be warnings, and
// the revision it was planned for must still be the current one. Each half of this test breaks one
// of the two conditions.
TEST_F(ControllerFixture, RefreshPlannedForAnOlderRevisionOrOnTheWarningsPageDoesNothing) {
    enter(); // notices open: warnings page
    controller.takeAnswer();
    controller.scheduleWarningRefresh(700ms);
    advance(700ms);
    EXPECT_TRUE(controller.takeAnswer().isEmpty()) << "the warnings page renders its own badge";

    folder.confirmAllNotices();
    controller.switchView("dashboard");
    // Lets the refresh planned by the first dashboard render fire, and drains its answer, so it
    // cannot mix with the answer under test.
    advance(250ms);
    controller.takeAnswer();
    controller.scheduleWarningRefresh(700ms);
    controller.invalidateDerivedCaches(); // a newer revision without a refresh of its own
    advance(700ms);
    EXPECT_TRUE(controller.takeAnswer().isEmpty()) << "a refresh for an older revision is dropped";
}

// The month list runs over thirteen months, from august to a second august keyed august2. Each
// month is labelled with the calendar year it falls in, so march carries the year after the school
// year's start, and the selected month is marked with selected.
TEST_F(ControllerFixture, SelectorsOfferTheThirteenMonthsOfTheSchoolYear) {
    enter();
    controller.selectMonth("maerz");
    controller.populateSelectors();
    Answer answer = controller.takeAnswer();
    const std::string& months = answer.regions().at("monthSelect");
    EXPECT_EQ(months.find("<option value=\"august\">August 2026</option>"), 0u);
    EXPECT_NE(months.find("<option value=\"maerz\" selected=\"\">März 2027</option>"), std::string::npos);
    EXPECT_NE(months.find("<option value=\"august2\">August 2027</option>"), std::string::npos);
    EXPECT_EQ(answer.regions().at("schoolYear"), "<option value=\"2026\" selected=\"\">2026/2027</option>");
}

// populateSelectors also works on a bare state. A start year that is not among enabledSchoolYears
// is listed first and marked as from a backup. Enabled years are sorted and listed once each.
// Non-numeric members fall back to the default year, which is then marked as restored. Month
// labels follow whichever year ends up selected.
TEST(Selectors, OfferARestoredYearThatIsNotActiveFirst) {
    struct Case {
        const char* name;
        Json state;
        std::string years;
        std::string march;
    };
    Json restored = createDefaultState();
    restored["schoolYearStart"] = 2031;
    Json switched = createDefaultState();
    switched["schoolYearStart"] = 2027;
    // Unsorted, with a repeat, on purpose: the expected list holds each year once, in ascending
    // order.
    switched["enabledSchoolYears"] = Json::array({2027, 2026, 2027});
    Json broken = Json::object({{"schoolYearStart", "x"}, {"enabledSchoolYears", "y"}});
    const Case cases[] = {
        {"restored from a backup", restored,
         "<option value=\"2031\" selected=\"\">2031/2032 (aus Backup)</option>"
         "<option value=\"2026\">2026/2027</option>",
         "März 2032"},
        {"sorted without repeats", switched,
         "<option value=\"2026\">2026/2027</option><option value=\"2027\" selected=\"\">2027/2028</option>",
         "März 2028"},
        {"malformed members", broken, "<option value=\"2026\" selected=\"\">2026/2027 (aus Backup)</option>",
         "März 2027"},
    };
    for (const Case& c : cases) {
        Answer answer;
        populateSelectors(c.state, "maerz", answer);
        EXPECT_EQ(answer.regions().at("schoolYear"), c.years) << c.name;
        EXPECT_NE(answer.regions().at("monthSelect").find(c.march), std::string::npos) << c.name;
    }
    // januar falls in the calendar year after the school-year start that is passed in.
    EXPECT_EQ(monthDisplayLabel(*monthRowByKey("januar"), 2026), "Januar 2027");
}

// Built with a null store and an error message, the controller shows that message as status on
// start and again on every acknowledge attempt. The notices stay open because nothing can be
// recorded.
TEST(ControllerWithoutStore, ShowsWhyAndCannotConfirm) {
    ManualClock clock(taktwerk::testing::testStart());
    TimerQueue timers(clock);
    const std::string message =
        "Die Datei /x/localStore.sqlite3 ist beschädigt oder keine Taktwerk-Datenbank.";
    Controller controller(clock, timers, nullptr, message);
    controller.startPage();
    EXPECT_EQ(controller.takeAnswer().status(), message);
    controller.acknowledgeNotice("private-app-v1");
    EXPECT_EQ(controller.takeAnswer().status(), message);
    EXPECT_TRUE(controller.hasOpenNotices());
}

// noteSaved writes the save confirmation only if no status was set after the answer that carried
// the change. A change and its message taken together are still confirmed. A refusal set in a
// later answer stays: noteSaved then emits no status at all.
TEST_F(ControllerFixture, ASaveConfirmationNeverHidesAMessageAboutALaterInput) {
    enter();
    controller.takeAnswer();
    const auto writtenAt = clock.now();
    auto confirmsSave = [](const Answer& answer) {
        // rfind from position 0 is a prefix test on the status text.
        return answer.status().value_or("").rfind("Gespeichert ", 0) == 0;
    };

    // A change and its message in one answer: the save confirmation follows as usual.
    controller.requestSave();
    controller.setStatus("Stundenplanzeit gelöscht");
    controller.takeAnswer();
    controller.noteSaved(writtenAt);
    EXPECT_TRUE(confirmsSave(controller.takeAnswer()));

    // A stored change, then an input that was refused: its message stays.
    controller.requestSave();
    controller.takeAnswer();
    controller.setStatus(
        "Stundenplanzeit nicht gespeichert: Von und Bis müssen beide ausgefüllt oder beide leer sein.");
    controller.takeAnswer();
    controller.noteSaved(writtenAt);
    // No status in the answer, while controller.status() still holds the refusal message.
    EXPECT_EQ(controller.takeAnswer().status(), std::nullopt);
    EXPECT_EQ(controller.status().rfind("Stundenplanzeit nicht gespeichert", 0), 0u);

    // The next stored change is confirmed again.
    controller.requestSave();
    controller.takeAnswer();
    controller.noteSaved(writtenAt);
    EXPECT_TRUE(confirmsSave(controller.takeAnswer()));
}
