/*
 * Builds the works-agreement leave panel from a VacationRuleStatus as HTML: a row of tiles with
 * totals, a button for entering missing days and one card per vacation rule. Alongside the panel
 * body it provides the text for the panel head and the test that decides whether the panel opens
 * by itself. Day counts that may be fractional go through formatPlainNumber; counts of dates are
 * written as whole numbers.
 */
#include "app/views/bvStatusPanel.h"

#include "app/htmlBuilder.h"
#include "app/month/monthSheetFacts.h"

#include <vector>

namespace taktwerk {

namespace {

// Used for totals that need not be whole, such as the entitlement and the overbooked total.
std::string days(double count) {
    return formatPlainNumber(Json(count));
}

void tile(HtmlBuilder& html, std::string_view label, const std::string& value) {
    html.open("div", {{"class", "bv-tile"}});
    html.element("span", {{"class", "bv-tile-label"}}, label);
    html.text(" ");
    html.element("strong", {{"class", "bv-tile-value"}}, value);
    html.close();
}

// Only "ok" gets the green pill; "missing" and every other status show as open.
std::string pillClass(std::string_view status) {
    return status == "ok" ? "status-pill is-ok" : "status-pill is-open";
}

void ruleCard(HtmlBuilder& html, const VacationRuleResult& rule) {
    html.open("div", {{"class", "bv-rule"}});
    html.open("div", {{"class", "bv-rule-head"}});
    html.element("strong", {}, rule.label);
    html.text(" ");
    html.element("span", {{"class", pillClass(rule.status)}}, statusLabel(rule.status));
    html.close();
    html.element("p", {{"class", "bv-rule-dates"}},
                 "Soll: " + formatDateList(rule.expectedDates) +
                     " · Ist: " + formatDateList(rule.actualDates));
    html.close();
}

} // namespace

std::string statusLabel(std::string_view status) {
    if (status == "ok") {
        return "OK";
    }
    if (status == "missing") {
        return "fehlt";
    }
    // Any status other than "ok" and "missing", such as "abweichend", is shown as given.
    return std::string(status);
}

bool bvPanelNeedsAttention(const VacationRuleStatus& status) {
    // Missing dates alone are enough; an overbooked total counts only when it is above zero.
    return !status.missingDates.empty() || status.overbookedTotal > 0;
}

std::string bvPanelSummary(const VacationRuleStatus& status) {
    // Overbooking is checked first, so it is reported even when dates are missing as well.
    if (status.overbookedTotal > 0) {
        return days(status.overbookedTotal) + " Tage über Anspruch";
    }
    if (!status.missingDates.empty()) {
        return std::to_string(status.missingDates.size()) + " Tage fehlen";
    }
    return "OK";
}

std::string renderBvStatus(const VacationRuleStatus& status) {
    HtmlBuilder html;
    html.open("div", {{"class", "bv-tiles"}});
    tile(html, "Anspruch", days(status.entitlement) + " Tage");
    tile(html, "Ferienurlaub erwartet", std::to_string(status.expectedDates.size()) + " Tage");
    tile(html, "Ferienurlaub eingetragen", std::to_string(status.actualPlannedDates.size()) + " Tage");
    tile(html, "fehlend", std::to_string(status.missingDates.size()) + " Tage");
    tile(html, "Urlaub verbraucht gesamt", std::to_string(status.usedVacationDates.size()) + " Tage");
    tile(html, "über Anspruch", days(status.overbookedTotal) + " Tage");
    // The last three tiles have no "Tage" unit.
    tile(html, "flexibel", std::to_string(status.flexibleDates.size()));
    tile(html, "Regeneration", std::to_string(status.regenerationTotal));
    tile(html, "Sonderurlaub", std::to_string(status.specialLeaveTotal));
    html.close();
    // The button appears only when dates are missing, and its text repeats the number of missing
    // dates.
    if (!status.missingDates.empty()) {
        html.element("button", {{"type", "button"}, {"class", "primary"}, {"data-action", "applyBvVacation"}},
                     std::to_string(status.missingDates.size()) + " fehlende Tage eintragen");
    }
    html.open("div", {{"class", "bv-rules"}});
    // Rules appear in the order of status.rules, and an empty list gives an empty rules container.
    for (const VacationRuleResult& rule : status.rules) {
        ruleCard(html, rule);
    }
    html.close();
    return html.str();
}

} // namespace taktwerk
