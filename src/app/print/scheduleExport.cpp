// "Stundenplan": the timetable of the school year on paper. The certificate days
// and the certificate end time, then every schedule period with its validity and,
// per pupil, lead and lag and the even and odd week side by side. Each weekday row
// shows the effective slot, the way the editor computes it: a day left empty in
// one week takes the other week's slot and says "wie andere Woche".
#include "app/htmlBuilder.h"
#include "app/print/printDocuments.h"
#include "app/print/printParts.h"
#include "app/schedule/scheduleFigures.h"
#include "calculations/formatting.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/certificateDays.h"
#include "calculations/timeOfDay.h"
#include "state/valueReaders.h"

namespace taktwerk {

namespace {

// The date of the certificate day with this id; "" when the school year has none.
std::string certificateDate(const Json& certificateDays, std::string_view id) {
    for (const Json& day : certificateDays) {
        if (textMember(day, "id") == id) {
            return std::string(textMember(day, "date"));
        }
    }
    return {};
}

std::string_view weekTitle(std::string_view week) {
    return week == "evenWeek" ? "Gerade Woche" : "Ungerade Woche";
}

void weekTable(HtmlBuilder& html, const Json& child, std::string_view week) {
    html.open("table", {{"class", "print-table print-week"}});
    html.open("thead");
    html.open("tr");
    html.element("th", {{"colspan", "6"}, {"scope", "colgroup"}, {"class", "print-week-title"}},
                 std::string(weekTitle(week)) + " · " + formatHours(scheduleEffectiveWeekHours(child, week)));
    html.close();
    html.open("tr");
    for (std::string_view heading : {"Tag", "Von", "Bis", "Pause", "Dauer", "Hinweis"}) {
        html.element("th", {{"scope", "col"}}, heading);
    }
    html.close();
    html.close();
    html.open("tbody");
    for (std::string_view day : SCHEDULE_WEEKDAYS) {
        const Json* slot = effectiveScheduleSlot(child, week, day);
        ScheduleRowFigures figures = scheduleRowFigures(child, week, day, {});
        html.open("tr", {{"class", "is-inherited", figures.inherited}});
        html.element("th", {{"scope", "row"}}, day);
        html.element("td", {}, slot != nullptr ? textMember(*slot, "from") : "");
        html.element("td", {}, slot != nullptr ? textMember(*slot, "to") : "");
        html.element("td", {}, figures.complete ? std::to_string(figures.breakMinutes) + " min" : "");
        html.element("td", {{"class", "number"}}, figures.complete ? formatHours(figures.hours) : "");
        html.element("td", {}, figures.inherited ? "wie andere Woche" : "");
        html.close();
    }
    html.close();
    html.close();
}

void childBlock(HtmlBuilder& html, const Json& child) {
    std::string_view name = textMember(child, "name");
    html.open("div", {{"class", "print-child"}});
    html.element("h3", {}, name.empty() ? "Kind" : name);
    html.element(
        "p", {{"class", "print-child-lead"}},
        "Vorlauf " + std::to_string(normalizeScheduleLeadLagMinutes(memberOf(child, "preLeadMinutes"))) +
            " min · Nachlauf " +
            std::to_string(normalizeScheduleLeadLagMinutes(memberOf(child, "postLeadMinutes"))) + " min");
    html.open("div", {{"class", "print-weeks"}});
    for (std::string_view week : SCHEDULE_WEEKS) {
        weekTable(html, child, week);
    }
    html.close();
    html.close();
}

void periodBlock(HtmlBuilder& html, const Json& period) {
    std::string_view label = textMember(period, "label");
    html.open("section", {{"class", "print-period"}});
    html.element("h2", {}, label.empty() ? "Stundenplan" : label);
    html.element("p", {{"class", "print-period-range"}},
                 printDate(textMember(period, "validFrom")) + " - " +
                     printDate(textMember(period, "validTo")));
    for (const Json& child : listMember(period, "children")) {
        childBlock(html, child);
    }
    html.close();
}

} // namespace

std::string renderScheduleExport(const Json& state, std::string_view today) {
    Json certificateDays = computeCertificateDays(state);
    const Json& periods = listMember(state, "schedulePeriods");

    HtmlBuilder html;
    html.open("div", {{"class", "print-doc print-schedule"}});
    renderPrintHeader(html, state, "Stundenplan", schoolYearSubtitle(state), today);
    renderPrintTiles(
        html,
        {
            {"Zeugnistag Halbjahr", printDate(certificateDate(certificateDays, "certificate-half-year"))},
            {"Zeugnistag Sommer", printDate(certificateDate(certificateDays, "certificate-summer"))},
            {"Ende Zeugnistag", validTimeOrDefault(memberOf(state, "certificateEndTime"))},
            {"Zeiträume", std::to_string(periods.size())},
        });
    for (const Json& period : periods) {
        periodBlock(html, period);
    }
    return html.str();
}

} // namespace taktwerk
