// The school year's leave checks from the vacation rule status, each reported in
// the month in which the dates concerned lie.
#include "calculations/formatting.h"
#include "calculations/rules/warningChecks.h"

namespace taktwerk {

namespace {

// The dates that lie in the month, keeping their order.
std::vector<std::string> datesInMonth(const std::vector<std::string>& dates, const MonthCheckInput& input) {
    // The month is bounded by the first and last of its dates, so those dates must be non-empty
    // and in ascending order. buildWarnings returns early for a month without dates.
    const std::string& first = input.dates.front();
    const std::string& last = input.dates.back();
    std::vector<std::string> inMonth;
    for (const std::string& date : dates) {
        if (date >= first && date <= last) {
            inMonth.push_back(date);
        }
    }
    return inMonth;
}

} // namespace

// The vacation status covers the whole school year. Each warning here lists only the dates inside
// this month, so one finding can appear in several months, each time with its own dates.
void appendLeaveWarnings(const MonthCheckInput& input, Warnings& warnings) {
    const VacationRuleStatus& status = input.vacationStatus;

    const std::vector<std::string>& flexibleOutside = status.flexibleOutsideVacationDates;
    // The first two flexible days outside the holidays are allowed. With five such dates, the last
    // three are the extra ones and are reported in the months that hold them.
    if (flexibleOutside.size() > 2) {
        std::vector<std::string> beyondTwo(flexibleOutside.begin() + 2, flexibleOutside.end());
        std::vector<std::string> inMonth = datesInMonth(beyondTwo, input);
        if (!inMonth.empty()) {
            warnings.push_back(
                "BV: Mehr als zwei flexible Urlaubstage außerhalb der Ferien im Ausgleichszeitraum; "
                "zusätzliche Tage: " +
                joinDisplayDates(inMonth) + ".");
        }
    }
    if (status.overbookedTotal > 0) {
        std::vector<std::string> inMonth = datesInMonth(status.overbookedDates, input);
        if (!inMonth.empty()) {
            // The count covers every used vacation date of the year, while the listed extra days
            // are only those of this month.
            warnings.push_back(
                "Urlaubsanspruch überschritten: " + std::to_string(status.usedVacationDates.size()) +
                " Urlaubstage bei " + warningNumberText(status.entitlement) +
                " Tagen Anspruch; zusätzliche Tage: " + joinDisplayDates(inMonth) + ".");
        }
    }
    // Each rule can report its missing dates and its displaced dates separately, in the order of
    // status.rules.
    for (const VacationRuleResult& rule : status.rules) {
        std::vector<std::string> missing = datesInMonth(rule.missingDates, input);
        if (!missing.empty()) {
            warnings.push_back(rule.label + ": nach Betriebsvereinbarung erwartet " +
                               joinDisplayDates(missing) + ".");
        }
        std::vector<std::string> displaced = datesInMonth(rule.displacedDates, input);
        if (!displaced.empty()) {
            warnings.push_back(
                rule.label + ": Urlaub liegt später in den Ferien (" + joinDisplayDates(displaced) +
                "), obwohl am Ferienanfang noch Urlaubstage nach Betriebsvereinbarung fehlen.");
        }
    }
}

} // namespace taktwerk
