/*
 * Renders the timetable view into two regions of the answer. First it refreshes the derived
 * certificate days in the state, puts the end time into its field (DEFAULT_CERTIFICATE_TIME when
 * none is stored) and fills "certificateEditor" with read-only rows. Then each schedule period
 * becomes a section in "scheduleEditor": its head fields, a warning while the start date is empty,
 * and one block per child from renderScheduleChild. The fold states the user chose come from the
 * controller's view state and are handed down to every child block.
 */
#include "app/views/scheduleView.h"

#include "app/answer.h"
#include "app/controller.h"
#include "app/htmlBuilder.h"
#include "app/schedule/scheduleEditing.h"
#include "app/schedule/scheduleFigures.h"
#include "app/views/scheduleChild.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/certificateDays.h"

namespace taktwerk {

namespace {

// Shown below a period's head whenever its "validFrom" text is empty.
constexpr std::string_view MISSING_START_WARNING =
    "Warnung: Gültig-von-Datum fehlt; Stundenplanzeitraum bitte prüfen.";

// One row per certificate day, holding the label, the date and the end time as read-only inputs
// and a "berechnet" pill. An empty list gives an empty string, which leaves the region empty.
std::string certificateList(const Json& state) {
    HtmlBuilder html;
    for (const Json& day : listMember(state, "certificateDays")) {
        html.open("div", {{"class", "certificate-row"}});
        html.element("span", {{"class", "certificate-label"}}, textMember(day, "label"));
        html.voidElement("input", {{"type", "date"},
                                   {"value", std::string(textMember(day, "date"))},
                                   {"readonly", ""},
                                   {"aria-label", "Datum"}});
        html.voidElement("input", {{"type", "time"},
                                   {"value", std::string(textMember(day, "endTime"))},
                                   {"readonly", ""},
                                   {"aria-label", "Uhrzeit"}});
        html.element("span", {{"class", "pill"}}, "berechnet");
        html.close();
    }
    return html.str();
}

// The id follows the position ("schedule-0-validFrom" for the first period), while data-period-id
// carries the stored id, which the "updateSchedule" action receives along with data-field.
void periodField(HtmlBuilder& html, const Json& period, std::size_t periodIndex, std::string_view field,
                 std::string_view type, std::string_view caption) {
    html.open("label", {{"class", "field"}});
    html.text(caption);
    html.voidElement("input", {{"type", std::string(type)},
                               {"id", "schedule-" + std::to_string(periodIndex) + "-" + std::string(field)},
                               {"data-action", "updateSchedule"},
                               {"data-period-id", std::string(textMember(period, "id"))},
                               {"data-field", std::string(field)},
                               {"value", std::string(textMember(period, field))}});
    html.close();
}

// Draws a section with the id "schedule-<index>". The head holds the three fields and, only when
// `removable`, the remove button; below it come the child blocks.
void periodBlock(HtmlBuilder& html, const Json& period, std::size_t periodIndex, bool removable,
                 const std::map<std::string, bool>& folds) {
    html.open("section", {{"class", "schedule-period"}, {"id", "schedule-" + std::to_string(periodIndex)}});
    html.open("div", {{"class", "schedule-period-head"}});
    periodField(html, period, periodIndex, "label", "text", "Bezeichnung");
    periodField(html, period, periodIndex, "validFrom", "date", "Gültig von");
    periodField(html, period, periodIndex, "validTo", "date", "Gültig bis");
    if (removable) {
        html.element("button",
                     {{"type", "button"},
                      {"class", "remove-period"},
                      {"data-action", "deleteSchedulePeriod"},
                      {"data-period-id", std::string(textMember(period, "id"))}},
                     "Entfernen");
    }
    html.close();
    if (textMember(period, "validFrom").empty()) {
        html.element("p", {{"class", "schedule-warning"}}, MISSING_START_WARNING);
    }
    // The conflicts are computed once per period, and each child block receives the same list.
    std::vector<ScheduleEditorConflict> conflicts = scheduleConflictsForPeriod(period);
    const Json& children = listMember(period, "children");
    for (std::size_t childIndex = 0; childIndex < children.size(); ++childIndex) {
        renderScheduleChild(html, period, periodIndex, childIndex, conflicts, folds);
    }
    html.close();
}

} // namespace

void renderSchedule(Controller& controller, Answer& answer) {
    Json& state = controller.state();
    // Derived from the calendar and the end time; not a change of the user's data.
    refreshCertificateDays(state);
    std::string endTime(textMember(state, "certificateEndTime"));
    answer.addEffect(setValueEffect("certificateEndTime",
                                    endTime.empty() ? std::string(DEFAULT_CERTIFICATE_TIME) : endTime));
    answer.setRegion("certificateEditor", certificateList(state));

    HtmlBuilder html;
    const Json& periods = listMember(state, "schedulePeriods");
    for (std::size_t index = 0; index < periods.size(); ++index) {
        // The remove button appears only when more than one period exists, so a single period is
        // never offered for removal.
        periodBlock(html, periods[index], index, periods.size() > 1, controller.viewState().scheduleFolds);
    }
    answer.setRegion("scheduleEditor", html.str());
}

} // namespace taktwerk
