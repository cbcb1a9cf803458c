// The dashboard as the user sees it: the set-up strip, the leave panel with its
// labels and the moment it opens by itself, the balance cards of the active month,
// the year table and its summary, and names with markup shown as text.
#include "app/dashboard/setupChecks.h"
#include "app/router.h"
#include "app/views/bvStatusPanel.h"
#include "app/warningCollection.h"
#include "appFixture.h"
#include "calculations/closedMonths.h"
#include "calculations/formatting.h"
#include "calculations/rules/forecast.h"
#include "htmlTexts.h"
#include "monthFixture.h"
#include "scheduleFixture.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using namespace taktwerk::testing;

namespace {

// Passed to the warning and record helpers so their results match what the controller computes
// from the fixture clock.
constexpr const char* TODAY = "2026-09-01"; // the fixture clock's date

// Turns each setup check into "OK label; " or "Prüfen label; " in the order setupChecks returns
// them, so one string comparison pins both the state and the order of every chip. The warnings are
// gathered from the month groups for TODAY, as the dashboard would gather them.
std::string setupStrip(const Json& state, bool hasRecovery) {
    std::vector<WarningItem> items = collectStateWarnings(state, monthWarningGroups(state, TODAY)).items;
    std::string strip;
    for (const SetupCheck& check : setupChecks(state, items, hasRecovery)) {
        strip += std::string(check.ok ? "OK " : "Prüfen ") + std::string(check.label) + "; ";
    }
    return strip;
}

// Router built on the fixture's controller and the application actions, so tests send the same
// JSON requests the page would send.
struct Dashboard : ControllerFixture {
    Router router{controller, applicationActions()};

    // Confirms all notices first, so startPage does not land on the locked warnings page. It then
    // loads the given state, shows the dashboard and returns everything rendered so far as one
    // answer.
    Answer open(Json state) {
        folder.confirmAllNotices();
        controller.startPage();
        controller.enterUnlocked(std::move(state));
        controller.switchView("dashboard");
        return controller.takeAnswer();
    }
    // Runs the request through the router and fails the test on any HTTP status other than 200, so
    // the later expectations read a real answer.
    Answer send(const Json& request) {
        RoutedAnswer routed = router.runAction(request.dump());
        EXPECT_EQ(routed.httpStatus, 200) << request.dump();
        return routed.answer;
    }
};

} // namespace

// Each case changes one thing in an otherwise complete record and expects exactly one chip to flip
// to Prüfen. The first two cases show that the recovery chip depends only on the hasRecovery flag.
TEST(SetupChecks, EachChipTurnsOnItsOwnCondition) {
    struct Case {
        const char* name;
        void (*change)(Json&);
        bool hasRecovery;
        const char* strip;
    };
    const Case cases[] = {
        {"complete but without recovery", [](Json&) {}, false,
         "OK Stammdaten; OK Vertrag; OK Kinder; OK Stundenplan; OK Ferienkalender; Prüfen "
         "Wiederherstellung; "},
        {"recovery set up", [](Json&) {}, true,
         "OK Stammdaten; OK Vertrag; OK Kinder; OK Stundenplan; OK Ferienkalender; OK Wiederherstellung; "},
        {"first name without last name", [](Json& s) { s["profile"]["lastName"] = " "; }, true,
         "Prüfen Stammdaten; OK Vertrag; OK Kinder; OK Stundenplan; OK Ferienkalender; OK "
         "Wiederherstellung; "},
        {"contract without hours", [](Json& s) { s["contractPeriods"][0]["hoursPerWeek"] = 0; }, true,
         "OK Stammdaten; Prüfen Vertrag; OK Kinder; OK Stundenplan; OK Ferienkalender; OK "
         "Wiederherstellung; "},
        {"contract without start (a configuration point)",
         [](Json& s) {
             // A second contract with empty validFrom and validTo but positive hours is enough to
             // flag the contract chip, even though the first contract is complete.
             s["contractPeriods"].push_back(Json{{"id", "c2"},
                                                 {"label", "Vertrag 2"},
                                                 {"validFrom", ""},
                                                 {"validTo", ""},
                                                 {"hoursPerWeek", 10}});
         },
         true,
         "OK Stammdaten; Prüfen Vertrag; OK Kinder; OK Stundenplan; OK Ferienkalender; OK "
         "Wiederherstellung; "},
        {"pupil with a blank name", [](Json& s) { s["profile"]["students"][0]["name"] = "  "; }, true,
         "OK Stammdaten; OK Vertrag; Prüfen Kinder; OK Stundenplan; OK Ferienkalender; OK "
         "Wiederherstellung; "},
        {"timetable without end", [](Json& s) { s["schedulePeriods"][0]["validTo"] = ""; }, true,
         "OK Stammdaten; OK Vertrag; OK Kinder; Prüfen Stundenplan; OK Ferienkalender; OK "
         "Wiederherstellung; "},
        {"timetable with half slots only",
         [](Json& s) {
             // An even-week slot with a start but no end, together with an empty odd week, leaves
             // no complete slot at all, so the timetable chip is flagged.
             Json& child = s["schedulePeriods"][0]["children"][0];
             child["evenWeek"] = Json{{"Mo", {{"from", "08:00"}, {"to", ""}}}};
             child["oddWeek"] = Json::object();
         },
         true,
         "OK Stammdaten; OK Vertrag; OK Kinder; Prüfen Stundenplan; OK Ferienkalender; OK "
         "Wiederherstellung; "},
        {"school year without vacation calendar", [](Json& s) { s["schoolYearStart"] = 2035; }, true,
         "OK Stammdaten; OK Vertrag; OK Kinder; OK Stundenplan; Prüfen Ferienkalender; OK "
         "Wiederherstellung; "},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh record, so a change made in one case cannot leak into the
        // next.
        Json state = withEntries(baseRecord(), {}, TODAY);
        c.change(state);
        EXPECT_EQ(setupStrip(state, c.hasRecovery), c.strip) << c.name;
    }
}

// statusLabel maps each known code to its label and passes the empty code through as an empty
// string.
TEST(BvStatusPanel, LabelsAndSummary) {
    const std::pair<const char*, const char*> labels[] = {{"ok", "OK"},
                                                          {"missing", "fehlt"},
                                                          {"abweichend", "abweichend"},
                                                          {"teilweise", "teilweise"},
                                                          {"", ""}};
    for (const auto& [status, label] : labels) {
        EXPECT_EQ(statusLabel(status), label) << status;
    }

    // A default VacationRuleStatus has nothing missing and nothing overbooked, so it reads OK and
    // needs no attention.
    VacationRuleStatus status;
    EXPECT_EQ(bvPanelSummary(status), "OK");
    EXPECT_FALSE(bvPanelNeedsAttention(status));
    status.missingDates = {"2026-10-12", "2026-10-13"};
    EXPECT_EQ(bvPanelSummary(status), "2 Tage fehlen");
    EXPECT_TRUE(bvPanelNeedsAttention(status));
    // With both missing days and an overbooked total set, the summary reports the overbooking,
    // written with a decimal comma.
    status.overbookedTotal = 1.5;
    EXPECT_EQ(bvPanelSummary(status), "1,5 Tage über Anspruch") << "days over the entitlement come first";
}

// An entitlement of thirty days with no leave entered leaves thirty days missing, so the panel
// opens on the first dashboard answer. Once the user closes it through the router, a later switch
// back to the dashboard keeps it closed.
TEST_F(Dashboard, LeavePanelOpensByItselfOnceAndThenFollowsTheUser) {
    Json state = withEntries(baseRecord(), {}, TODAY);
    state["profile"]["vacationDays"] = 30;
    Answer first = open(state);
    // An empty string means the open attribute is present.
    EXPECT_EQ(first.attribute("dashboardBvPanel", "open"), "");
    EXPECT_EQ(visibleText(first.regions().at("dashboardBvSummary")), "30 Tage fehlen");
    const std::string& panel = first.regions().at("bvStatus");
    for (const char* tile : {"Anspruch 30 Tage", "fehlend 30 Tage", "Ferienurlaub eingetragen 0 Tage",
                             "30 fehlende Tage eintragen", "Soll: "}) {
        EXPECT_NE(visibleText(panel).find(tile), std::string::npos) << tile;
    }
    // Four vacation rules, each with its own status pill, all still open.
    EXPECT_EQ(occurrences(panel, "class=\"bv-rule\""), 4u) << "autumn, Christmas, Easter, summer";
    EXPECT_EQ(occurrences(panel, "status-pill is-open\">fehlt<"), 4u);

    send(Json{{"action", "dashboardBvPanel"}, {"checked", false}});
    Answer later = send(Json{{"action", "switchView"}, {"args", {{"view", "dashboard"}}}});
    EXPECT_EQ(later.attribute("dashboardBvPanel", "open"), std::nullopt)
        << "closed by the user, stays closed";
}

// An empty-string entitlement counts as zero days, so nothing is missing and the panel does not
// open by itself.
TEST_F(Dashboard, EmptyEntitlementShowsZeroAndThePanelStaysClosed) {
    Json state = withEntries(baseRecord(), {}, TODAY);
    state["profile"]["vacationDays"] = "";
    Answer answer = open(state);
    EXPECT_NE(visibleText(answer.regions().at("bvStatus")).find("Anspruch 0 Tage"), std::string::npos);
    EXPECT_EQ(answer.attribute("dashboardBvPanel", "open"), std::nullopt);
    EXPECT_EQ(visibleText(answer.regions().at("dashboardBvSummary")), "OK");
}

TEST_F(Dashboard, CardsShowTheActiveMonthAndTheSummaryTheYearsEnd) {
    // Two long days in September: the month's balance is their excess over the plan.
    Json state = withEntries(baseRecord(),
                             {entry("2026-09-01", "Schulassistenz", "07:00", "15:00"),
                              entry("2026-09-02", "Schulassistenz", "07:00", "15:00")},
                             TODAY);
    state["profile"]["openingBalance"] = 10;
    open(state);
    Answer answer = send(Json{{"action", "selectMonth"}, {"value", "september"}});
    // merge combines the month-selection answer with the dashboard render, so regions from both
    // requests are checked together.
    answer.merge(send(Json{{"action", "switchView"}, {"args", {{"view", "dashboard"}}}}));

    const auto& regions = answer.regions();
    std::string total = visibleText(regions.at("metricTotalSaldo"));
    std::string summary = visibleText(regions.at("dashboardYearSummary"));
    // The summary must start with the card's total up to the selected month and then go on to the
    // school-year forecast.
    EXPECT_EQ(summary.rfind("Stand bis September 2026 " + total + " · Prognose Schuljahr ", 0), 0u)
        << summary;
    EXPECT_NE(summary.substr(summary.find("Prognose")), "Prognose Schuljahr " + total)
        << "the card shows the balance up to September, not the year's end";
    EXPECT_NE(visibleText(regions.at("dashboardForecast")).find("Hochrechnung bei Arbeit nach Stundenplan: "),
              std::string::npos);

    const std::string& table = regions.at("overviewTable");
    // One head row plus the thirteen months of the school year.
    EXPECT_EQ(occurrences(table, "<tr"), 14u) << "a head row and thirteen months";
    EXPECT_EQ(occurrences(table, "class=\"is-future\""), 11u) << "October 2026 to August 2027 muted";
    EXPECT_EQ(occurrences(table, "<th scope=\"col\">"), 8u) << "details hidden";

    // Turning the details on raises the column headers from eight to twenty-three and adds each
    // named detail column.
    Answer details = send(Json{{"action", "overviewDetails"}, {"checked", true}});
    EXPECT_EQ(occurrences(details.regions().at("overviewTable"), "<th scope=\"col\">"), 23u);
    for (const char* column :
         {"Stundenplan", "gepl. Abwesenheit", "SK/SbA Jahr", "Vertretung Std.", "Sonstiges"}) {
        EXPECT_NE(details.regions().at("overviewTable").find(">" + std::string(column) + "<"),
                  std::string::npos)
            << column;
    }
}

// A closed month reads Ja in the table, and each month name is a link whose data-action and
// data-month-key route to openMonth.
TEST_F(Dashboard, ClosedMonthsReadJaAndMonthLinksOpenTheMonth) {
    Json state = withEntries(baseRecord(), {}, TODAY);
    closeMonth(state, "august", TODAY, "2026-09-01T08:00:00.000Z");
    Answer answer = open(state);
    const std::string& table = answer.regions().at("overviewTable");
    EXPECT_EQ(occurrences(table, "<td>Ja</td>"), 1u);
    EXPECT_NE(table.find("data-action=\"openMonth\" data-month-key=\"oktober\">Oktober 2026<"),
              std::string::npos)
        << table;

    // openMonth sets both the active month and the month view in one request.
    Answer opened = send(Json{{"action", "openMonth"}, {"args", {{"monthKey", "oktober"}}}});
    EXPECT_EQ(controller.viewState().activeView, "month");
    EXPECT_EQ(controller.viewState().activeMonth, "oktober");
    EXPECT_TRUE(isShown(opened, "monthView"));
}

// The first dashboard answer shows a placeholder instead of the forecast. The figure arrives only
// after DEFERRED_VIEW_WORK has elapsed, and it is kept for the data revision it was computed on.
TEST_F(Dashboard, TheForecastFollowsRightAfterTheFirstAnswerAndIsKeptForTheRevision) {
    Json state = withEntries(baseRecord(), {}, TODAY);
    Answer first = open(state);
    // Computed from the controller's loaded state, which is the same input the deferred work uses.
    const std::string expected = "Hochrechnung bei Arbeit nach Stundenplan: " +
                                 formatHours(plannedSchoolYearBalance(controller.state(), TODAY));
    EXPECT_EQ(visibleText(first.regions().at("dashboardForecast"))
                  .rfind("Hochrechnung bei Arbeit nach Stundenplan: wird berechnet …", 0),
              0u);

    advance(DEFERRED_VIEW_WORK);
    Answer later = controller.takeAnswer();
    ASSERT_TRUE(later.regions().contains("dashboardForecast"));
    EXPECT_EQ(visibleText(later.regions().at("dashboardForecast")).rfind(expected, 0), 0u);

    // The same revision shows the figure at once; a change before the figure came drops it.
    Answer again = send(Json{{"action", "switchView"}, {"args", {{"view", "dashboard"}}}});
    EXPECT_EQ(visibleText(again.regions().at("dashboardForecast")).rfind(expected, 0), 0u);
    // Two saves with a render in between: the deferred work planned for the earlier revision finds
    // a newer one and delivers no forecast region.
    controller.requestSave();
    controller.render();
    controller.takeAnswer();
    controller.requestSave();
    advance(DEFERRED_VIEW_WORK);
    EXPECT_FALSE(controller.takeAnswer().regions().contains("dashboardForecast"));
}
