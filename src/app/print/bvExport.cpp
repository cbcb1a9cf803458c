// "Urlaubsprüfung nach Betriebsvereinbarung": the works-agreement leave check of the
// school year on paper, with the same totals as the dashboard's panel and one row
// per vacation rule with its expected and entered dates.
#include "app/htmlBuilder.h"
#include "app/month/monthSheetFacts.h"
#include "app/print/printDocuments.h"
#include "app/print/printParts.h"
#include "app/views/bvStatusPanel.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/vacationRules.h"

namespace taktwerk {

namespace {

// Counts dates, not a duration: a list of 5 dates reads "5 Tage".
std::string days(std::size_t count) {
    return std::to_string(count) + " Tage";
}

void ruleTable(HtmlBuilder& html, const VacationRuleStatus& status) {
    // One header row with four column headings, then one body row per rule of the status.
    html.open("table", {{"class", "print-table print-bv-table"}});
    html.open("thead").open("tr");
    for (std::string_view heading : {"Ferienblock", "Status", "Soll", "Ist"}) {
        html.element("th", {{"scope", "col"}}, heading);
    }
    html.close().close();
    html.open("tbody");
    for (const VacationRuleResult& rule : status.rules) {
        // Any status other than "ok" gets the is-open class, while the visible text comes from
        // statusLabel.
        html.open("tr", {{"class", rule.status == "ok" ? "is-ok" : "is-open"}});
        html.element("th", {{"scope", "row"}}, rule.label);
        html.element("td", {{"class", "print-status"}}, statusLabel(rule.status));
        html.element("td", {}, formatDateList(rule.expectedDates));
        html.element("td", {}, formatDateList(rule.actualDates));
        html.close();
    }
    html.close().close();
}

} // namespace

std::string renderBvExport(const Json& state, std::string_view today) {
    // The status is computed once and feeds both the tiles and the rule table, so the two always
    // agree.
    VacationRuleStatus status = computeVacationRuleStatus(state);
    HtmlBuilder html;
    html.open("div", {{"class", "print-doc print-bv"}});
    renderPrintHeader(html, state, "Urlaubsprüfung nach Betriebsvereinbarung", schoolYearSubtitle(state),
                      today);
    // The entitlement and the overbooked total go through plainDecimal, so fractional days print;
    // the day tiles count dates in the status lists, and the last three show bare counts without a
    // unit.
    renderPrintTiles(
        html, {
                  {"Anspruch", plainDecimal(memberOf(memberOf(state, "profile"), "vacationDays")) + " Tage"},
                  {"Ferienurlaub erwartet", days(status.expectedDates.size())},
                  {"Ferienurlaub eingetragen", days(status.actualPlannedDates.size())},
                  {"fehlend", days(status.missingDates.size())},
                  {"Urlaub verbraucht gesamt", days(status.usedVacationDates.size())},
                  {"über Anspruch", plainDecimal(Json(status.overbookedTotal)) + " Tage"},
                  {"flexibel", std::to_string(status.flexibleDates.size())},
                  {"Regeneration", std::to_string(status.regenerationTotal)},
                  {"Sonderurlaub", std::to_string(status.specialLeaveTotal)},
              });
    ruleTable(html, status);
    return html.str();
}

} // namespace taktwerk
