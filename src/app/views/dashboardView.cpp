/*
 * Renders the dashboard view. It computes the overview rows once per render and uses them for the
 * metric tiles of the active month, the set-up status chips, the works-agreement leave panel and
 * the year panel with its overview table. The open state of the leave panel is decided on the
 * first render and then kept in the ViewState. The year forecast is cached by data revision and
 * day; when it is stale, it is computed in deferred work after the first answer, and that work
 * writes the line again.
 */
#include "app/views/dashboardView.h"

#include "app/clock.h"
#include "app/controller.h"
#include "app/dashboard/setupChecks.h"
#include "app/htmlBuilder.h"
#include "app/views/bvStatusPanel.h"
#include "app/views/overviewTable.h"
#include "app/warningCollection.h"
#include "calculations/accountingContext.h"
#include "calculations/formatting.h"
#include "calculations/numbers.h"
#include "calculations/overview.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/forecast.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

namespace {

// Text of the forecast line: its label and the note explaining the figure.
constexpr std::string_view FORECAST_LABEL = "Hochrechnung bei Arbeit nach Stundenplan: ";
constexpr std::string_view FORECAST_EXPLANATION =
    "Saldo am Ende des Schuljahres, wenn jeder Abrechnungstag nach heute nach Stundenplan gearbeitet "
    "und der Urlaub nach Betriebsvereinbarung genommen wird.";

double hoursOf(const Json& row, std::string_view member) {
    // A missing or non-finite member counts through finiteNumber, so a row that lacks a figure
    // does not break formatting.
    return finiteNumber(memberOf(row, member));
}

void setText(Answer& answer, const std::string& id, std::string_view text) {
    // The text goes through HtmlBuilder::text, so it is placed as text rather than as markup.
    answer.setRegion(id, HtmlBuilder().text(text).str());
}

void setOpen(Answer& answer, const std::string& id, bool open) {
    // The open attribute is added or removed, matching how details elements show their state.
    if (open) {
        answer.setAttribute(id, "open", "");
    } else {
        answer.removeAttribute(id, "open");
    }
}

// The row at `index`; an empty row when there is none.
const Json& rowAt(const Json& rows, std::size_t index) {
    // A function-level static, so the returned reference stays valid after the call.
    static const Json NO_ROW = Json::object();
    return index < rows.size() ? rows[index] : NO_ROW;
}

// The row of the active month, else the last row (the second August).
std::size_t activeRowIndex(const Json& rows, std::string_view activeMonth) {
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (textMember(rows[index], "key") == activeMonth) {
            return index;
        }
    }
    // With no rows this returns 0, and rowAt turns that into the empty row.
    return rows.empty() ? 0 : rows.size() - 1;
}

void renderMetrics(const Json& row, Answer& answer) {
    setText(answer, "metricTotalSaldo", formatHours(hoursOf(row, "cumulativeSaldo")));
    setText(answer, "metricMonthSaldo", formatHours(hoursOf(row, "monthSaldo")));
    setText(answer, "metricActual", formatHours(hoursOf(row, "actualHours")));
    setText(answer, "metricTarget", formatHours(hoursOf(row, "contractTargetHours")));
    setText(answer, "metricPlan", formatHours(hoursOf(row, "planHours")));
}

// One chip per check; a passed check shows "OK", any other "Prüfen".
std::string renderSetupStatus(const std::array<SetupCheck, 6>& checks) {
    HtmlBuilder html;
    html.open("ul", {{"class", "setup-chips"}});
    for (const SetupCheck& check : checks) {
        html.open("li", {{"class", check.ok ? "setup-chip is-ok" : "setup-chip is-open"}});
        html.element("strong", {}, check.ok ? "OK" : "Prüfen");
        html.text(" ").text(check.label);
        html.close();
    }
    html.close();
    return html.str();
}

// The forecast line: the planned year's balance, computed once per data revision and
// day. The first render after a change shows the line without the figure and
// computes it right after its answer has gone out, so the dashboard appears at once.
void renderForecastLine(Controller& controller, std::string_view today, bool computeNow, Answer& answer) {
    ViewState& view = controller.viewState();
    // The cache counts only if both revision and day match. For example, a save that raises
    // dataRevision from 3 to 4 makes a cache for 3 stale, and so does a new day.
    bool known = view.forecastCache.revision == view.dataRevision && view.forecastCache.today == today;
    // The expensive forecast is computed only on the deferred call; the first call just shows the
    // placeholder.
    if (!known && computeNow) {
        view.forecastCache = {view.dataRevision, std::string(today),
                              plannedSchoolYearBalance(controller.state(), today)};
        known = true;
    }
    HtmlBuilder forecast;
    forecast.element("strong", {},
                     std::string(FORECAST_LABEL) +
                         (known ? formatHours(view.forecastCache.balance) : std::string("wird berechnet …")));
    forecast.element("span", {{"class", "note"}}, FORECAST_EXPLANATION);
    answer.setRegion("dashboardForecast", forecast.str());
    if (!known) {
        // The lambda copies today and keeps the controller by reference. It writes into
        // controller.answer() because the first answer has already gone out. Passing true makes
        // the figure known, so no further deferral follows.
        controller.deferViewWork([&controller, today = std::string(today)] {
            renderForecastLine(controller, today, true, controller.answer());
        });
    }
}

void renderYearPanel(Controller& controller, const Json& rows, std::size_t activeIndex,
                     std::string_view today, Answer& answer) {
    const ViewState& view = controller.viewState();
    const Json& active = rowAt(rows, activeIndex);
    // With no rows the index wraps around, and rowAt answers it with the empty row.
    const Json& last = rowAt(rows, rows.size() - 1);
    setText(answer, "dashboardYearSummary",
            "Stand bis " + std::string(textMember(active, "label")) + " " +
                formatHours(hoursOf(active, "cumulativeSaldo")) + " · Prognose Schuljahr " +
                formatHours(hoursOf(last, "cumulativeSaldo")));
    renderForecastLine(controller, today, false, answer);
    setOpen(answer, "dashboardYearPanel", view.dashboardYearOpen);
    // The details check box is set through an effect on the controller rather than as a region of
    // this answer.
    controller.addEffect(setCheckedEffect("overviewDetails", view.overviewDetailsVisible));
    answer.setRegion("overviewTable", renderOverviewTable(rows, activeIndex, view.overviewDetailsVisible));
}

} // namespace

// The overview is computed once per render from one AccountingContext, which also supplies the
// vacation status used below.
void renderDashboard(Controller& controller, Answer& answer) {
    const Json& state = controller.state();
    std::string today = localIsoDate(controller.clock().now());
    AccountingContext context(state);
    Json rows = computeOverview(context, today);
    std::size_t activeIndex = activeRowIndex(rows, controller.viewState().activeMonth);
    renderMetrics(rowAt(rows, activeIndex), answer);

    // The overview's month results carry the warnings the set-up strip needs.
    std::vector<MonthWarningGroup> groups = monthWarningGroups(rows);
    answer.setRegion("setupStatus",
                     renderSetupStatus(setupChecks(state, controller.collectWarningItems(&groups),
                                                   controller.hasRecoveryData())));

    const VacationRuleStatus& vacation = context.vacationStatus();
    ViewState& view = controller.viewState();
    // This is decided only while unset, so a panel the user opened or closed keeps that state on
    // later renders.
    if (!view.dashboardBvOpen) {
        view.dashboardBvOpen = bvPanelNeedsAttention(vacation);
    }
    setOpen(answer, "dashboardBvPanel", *view.dashboardBvOpen);
    setText(answer, "dashboardBvSummary", bvPanelSummary(vacation));
    answer.setRegion("bvStatus", renderBvStatus(vacation));

    renderYearPanel(controller, rows, activeIndex, today, answer);
}

} // namespace taktwerk
