/*
 * Builds the month view's answer from the controller's state and view state. Each call constructs
 * one MonthRendering that collects the date, the month display, the closed and chain-locked flags
 * and the warnings left after acknowledgements. The helpers below read that rendering to fill the
 * controls, summary strip, message area, sheet and day table regions of the Answer. renderMonth
 * sets all of these regions. renderMonthAfterEdit replaces only the summary, messages, sheet and
 * one date's slot, and falls back to renderMonth while the relevant-days filter is on.
 */
#include "app/views/monthView.h"

#include "app/clock.h"
#include "app/controller.h"
#include "app/htmlBuilder.h"
#include "app/month/monthAccess.h"
#include "app/month/monthDisplay.h"
#include "app/month/warningTexts.h"
#include "app/views/monthMessages.h"
#include "app/views/monthSheet.h"
#include "app/views/monthTable.h"
#include "calculations/formatting.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/warningSeverity.h"
#include "calculations/schoolYearMonths.h"
#include "state/valueReaders.h"

namespace taktwerk {

namespace {

// What one rendering of the month needs, computed once.
struct MonthRendering {
    // Bound to what the controller hands out, so a MonthRendering is meant to live only inside one
    // rendering call, as both entry points below use it.
    const Json& state;
    const ViewState& view;
    std::string today;
    MonthDisplay month;
    bool closed;
    bool chainLocked;
    std::vector<std::string> visibleWarnings;

    // Members are initialized in declaration order: month needs state, view and today, closed
    // needs month, and chainLocked needs closed, so reordering the fields above would read members
    // before they are set.
    MonthRendering(Controller& controller)
        : state(controller.state()), view(controller.viewState()),
          today(localIsoDate(controller.clock().now())), month(state, view.activeMonth, today),
          closed(month.isClosed()), chainLocked(!closed && isMonthChainLocked(state, view.activeMonth)) {
        // Only string warnings are kept; any other JSON value in the result's warning list is
        // skipped.
        std::vector<std::string> warnings;
        for (const Json& warning : listMember(month.result(), "warnings")) {
            if (warning.is_string()) {
                warnings.push_back(warning.get<std::string>());
            }
        }
        // Warnings already acknowledged for this month of the school year are dropped here, so
        // neither the message area nor the table's warning dates show them.
        visibleWarnings = filterAcknowledgedWarnings(schoolYearStartOf(state), view.activeMonth, warnings,
                                                     memberOf(state, "warningAcknowledgements"));
    }

    // Because chainLocked is computed only when the month is not closed, at most one of the two
    // flags is ever true.
    bool readOnly() const { return closed || chainLocked; }

    // Builds the table context fresh on each call, turning the visible warnings into the month's
    // warning dates.
    MonthTableContext tableContext() const {
        MonthMeta meta = getMonthMeta(state, view.activeMonth);
        std::vector<std::string> dates = warningDatesForMonth(visibleWarnings, meta.year, meta.month);
        // Copying the dates into the set drops duplicates, and the set's std::less<> comparator
        // lets the table look dates up by string_view.
        return MonthTableContext{month, view.entryTimeDrafts, readOnly(), {dates.begin(), dates.end()}};
    }
};

// A stored number as a number field shows it ("19.5", "0").
std::string numberFieldValue(const Json& value) {
    return numberJson(finiteNumber(value)).dump();
}

// Without an extra class the tile is plain "metric"; with one, for example "negative", it becomes
// "metric negative".
void summaryTile(HtmlBuilder& html, std::string_view label, double hours, std::string_view extraClass = {}) {
    html.open("div", {{"class", extraClass.empty() ? "metric" : "metric " + std::string(extraClass)}});
    html.element("span", {{"class", "metric-label"}}, label);
    html.element("strong", {{"class", "metric-value"}}, formatHours(hours));
    html.close();
}

std::string renderMonthSummary(const Json& result) {
    auto hours = [&](std::string_view member) { return finiteNumber(memberOf(result, member)); };
    HtmlBuilder html;
    summaryTile(html, "Vertrag-Soll", hours("contractTargetHours"));
    summaryTile(html, "Planzeit", hours("planHours"));
    summaryTile(html, "Ist", hours("actualHours"));
    // Zero counts as positive: a balance of -2.5 gets "negative", while 0 and above get
    // "positive".
    summaryTile(html, "Saldo", hours("monthSaldo"), hours("monthSaldo") < 0 ? "negative" : "positive");
    summaryTile(html, "ausbezahlt", hours("paidPlusHours"));
    return html.str();
}

std::string renderMessages(const MonthRendering& rendering) {
    MonthMessages messages;
    messages.closed = rendering.closed;
    messages.chainLocked = rendering.chainLocked;
    messages.closedAt = textMember(rendering.month.result(), "closedAt");
    // When the month result carries no closing time, the one stored in the month's settings is
    // shown instead.
    if (messages.closedAt.empty()) {
        const Json& settings =
            memberOf(memberOf(rendering.state, "monthSettings"), rendering.view.activeMonth);
        messages.closedAt = textMember(settings, "closedAt");
    }
    messages.snapshotVersion = memberOf(rendering.month.result(), "calculationVersion");
    messages.warnings = rendering.visibleWarnings;
    messages.schoolYearStart = schoolYearStartOf(rendering.state);
    messages.monthKey = rendering.view.activeMonth;
    messages.bvGroupOpen = rendering.view.monthBvGroupOpen;
    return renderMonthMessages(messages);
}

void renderSheetIfShown(const MonthRendering& rendering, Answer& answer) {
    // The sheet needs the school year's running balance; it is built only while its tab shows.
    if (rendering.view.activeMonthTab == "sheet") {
        answer.setRegion("monthSheet", renderMonthSheet(rendering.state, rendering.month, rendering.today));
    }
}

void renderControls(const MonthRendering& rendering, Controller& controller, Answer& answer) {
    const ViewState& view = rendering.view;
    const Json& settings = memberOf(memberOf(rendering.state, "monthSettings"), view.activeMonth);
    // The paid-out field is filled through an effect that sets its value, not by replacing a
    // region, so the input element itself stays in place.
    controller.addEffect(
        setValueEffect("paidPlusHours", numberFieldValue(memberOf(settings, "paidPlusHours"))));
    // The button label, its is-closed class and aria-pressed all follow the same closed flag, so
    // they switch together.
    answer.setRegion("monthClosed", escapeHtml(rendering.closed ? "Monat entsperren" : "Monat sperren"));
    answer.setClass("monthClosed", "is-closed", rendering.closed);
    answer.setAttribute("monthClosed", "aria-pressed", rendering.closed ? "true" : "false");
    // While the month is read-only these four controls get a disabled attribute. Otherwise the
    // attribute is removed, which re-enables them after the month is unlocked.
    for (const char* id :
         {"paidPlusHours", "applyBvVacationMonth", "generateSchoolAssistance", "generateSuggestions"}) {
        if (rendering.readOnly()) {
            answer.setAttribute(id, "disabled", "");
        } else {
            answer.removeAttribute(id, "disabled");
        }
    }
    controller.addEffect(setCheckedEffect("monthRelevantOnly", view.monthRelevantOnly));
    controller.addEffect(setCheckedEffect("monthCompactMode", view.monthCompactMode));
    // Exactly one pane shows: the edit pane for any tab other than "sheet", the sheet pane for
    // "sheet". The tab classes and aria-selected follow the same flag.
    bool sheet = view.activeMonthTab == "sheet";
    answer.setHidden("monthEditPane", sheet);
    answer.setHidden("monthSheetPane", !sheet);
    answer.setClass("monthEditTab", "is-active", !sheet);
    answer.setAttribute("monthEditTab", "aria-selected", sheet ? "false" : "true");
    answer.setClass("monthSheetTab", "is-active", sheet);
    answer.setAttribute("monthSheetTab", "aria-selected", sheet ? "true" : "false");
}

} // namespace

// Renders everything, including the controls, which renderMonthAfterEdit leaves as they are.
void renderMonth(Controller& controller, Answer& answer) {
    MonthRendering rendering(controller);
    renderControls(rendering, controller, answer);
    answer.setRegion("monthSummary", renderMonthSummary(rendering.month.result()));
    answer.setRegion("warnings", renderMessages(rendering));
    renderSheetIfShown(rendering, answer);

    MonthTableContext context = rendering.tableContext();
    std::vector<std::string> dates;
    for (const std::string& date : rendering.month.dates()) {
        // The context has to be built before filtering, because relevance depends on its warning
        // dates. With the filter off, every date of the month is kept.
        if (!rendering.view.monthRelevantOnly || isRelevantMonthDate(context, date)) {
            dates.push_back(date);
        }
    }
    answer.setClass("entriesTable", "is-compact", rendering.view.monthCompactMode);
    answer.setRegion("entriesTable", renderMonthTable(context, dates, rendering.view.monthCompactMode));
}

// Unlike renderMonth, this leaves the controls and the rest of the table untouched and replaces
// only the slot whose id dateRowsId derives from the edited date.
void renderMonthAfterEdit(Controller& controller, Answer& answer, std::string_view date) {
    if (controller.viewState().monthRelevantOnly) {
        renderMonth(controller, answer);
        return;
    }
    MonthRendering rendering(controller);
    answer.setRegion("monthSummary", renderMonthSummary(rendering.month.result()));
    answer.setRegion("warnings", renderMessages(rendering));
    renderSheetIfShown(rendering, answer);
    MonthTableContext context = rendering.tableContext();
    // The slot gets a card in compact mode and the entry rows otherwise, matching how
    // renderMonthTable filled it.
    answer.setRegion(dateRowsId(date), rendering.view.monthCompactMode ? renderCompactDayRow(context, date)
                                                                       : renderDateRows(context, date));
}

} // namespace taktwerk
