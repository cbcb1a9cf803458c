/*
 * Renders the master-data section that lists the school years with their vacation calendars. Each
 * configurable year gets a row with a check box, its label and a status. The status is either a
 * complete iCal import with a delete button, a built-in calendar or no calendar at all. The region
 * is rebuilt from the state each time, and the file input is given the import size limit as an
 * attribute.
 */
#include "app/views/calendarSettingsView.h"

#include "app/htmlBuilder.h"
#include "calculations/recordAccess.h"
#include "calculations/vacationCalendarLookup.h"
#include "schoolCalendar/calendarStatus.h"
#include "schoolCalendar/schoolYears.h"
#include "schoolCalendar/vacationIcalImport.h"

#include <algorithm>

namespace taktwerk {

namespace {

// An enabled year without any calendar gets the is-missing class; a year that is not enabled is
// never marked as missing.
void writeYearRow(HtmlBuilder& html, int year, bool enabled, const Json& state) {
    const std::string label = schoolYearLabel(year);
    const bool imported = hasCompleteVacationImport(year, state);
    const bool builtIn = hasBuiltInVacationCalendar(year);
    const bool missing = enabled && !hasVacationCalendarForSchoolYear(year, state);

    html.open("div", {{"class", missing ? "calendar-year is-missing" : "calendar-year"},
                      {"id", "calendarYear" + std::to_string(year)},
                      {"role", "listitem"}});
    html.open("label", {{"class", "check calendar-year-label"}});
    html.voidElement("input", {{"type", "checkbox"},
                               {"id", enabledSchoolYearBoxId(year)},
                               {"value", std::to_string(year)},
                               flagAttribute("checked", enabled),
                               {"data-action", "updateEnabledSchoolYears"},
                               {"data-year", std::to_string(year)}});
    html.text(" ").text(label);
    html.close();
    // A complete import is reported before a built-in calendar, so an imported year shows "iCal"
    // even if a calendar is also built in.
    if (imported) {
        // Imports are stored under vacationCalendarImports, keyed by the year as text, and the
        // stored file name becomes the tooltip.
        const Json& stored = memberOf(memberOf(state, "vacationCalendarImports"), std::to_string(year));
        html.element("span",
                     {{"class", "calendar-year-status is-imported"},
                      {"title", std::string(textMember(stored, "fileName"))}},
                     "iCal: " + importedVacationCountLabel(year, state));
        html.element("button",
                     {{"type", "button"},
                      {"class", "small"},
                      {"title", "Import für " + label + " löschen"},
                      {"data-action", "deleteVacationCalendarImport"},
                      {"data-year", std::to_string(year)}},
                     "iCal löschen");
    } else {
        html.element("span",
                     {{"class", builtIn ? "calendar-year-status is-builtin" : "calendar-year-status"}},
                     builtIn ? "eingebaut" : "kein Kalender");
    }
    html.close();
}

} // namespace

std::string enabledSchoolYearBoxId(int year) {
    // For example, year 2031 gives "enabledSchoolYear2031", the id that the row's check box uses.
    return "enabledSchoolYear" + std::to_string(year);
}

void renderCalendarSettings(const Json& state, Answer& answer) {
    // A year's box is checked when the year appears in supportedSchoolYears; each row searches
    // this list once.
    const std::vector<int> enabled = supportedSchoolYears(state);
    HtmlBuilder html;
    html.open("div", {{"class", "calendar-years"}, {"role", "list"}, {"aria-label", "Schuljahre"}});
    for (int year : configurableSchoolYears()) {
        writeYearRow(html, year, std::find(enabled.begin(), enabled.end(), year) != enabled.end(), state);
    }
    html.close();
    html.element("p", {{"id", "calendarStatus"}, {"class", "hint"}}, calendarStatusText(state));
    answer.setRegion("calendarSettings", html.str());
    // The limit is published on the input so the page knows the byte limit before sending a file.
    answer.setAttribute("importVacationIcal", "data-max-file-bytes", std::to_string(MAX_ICAL_IMPORT_BYTES));
}

} // namespace taktwerk
