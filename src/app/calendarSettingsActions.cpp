// The actions of the section "Schuljahre und Ferienkalender" of the master data
// view. Every change of the enabled years or the vacation imports is written at
// once; the import flow itself lives in app/settings/vacationIcalImportFlow.
//
// Requests (data-* attributes arrive as args):
//   updateEnabledSchoolYears      args.year "2026".."2040", checked
//   importVacationIcal            file {name, size, text}
//   vacationIcalReplacement       args.importId, args.year; confirmed for "replace"
//   deleteVacationCalendarImport  args.year (asks first; the answer repeats it with confirmed)
#include "app/actions.h"
#include "app/clock.h"
#include "app/controller.h"
#include "app/settings/vacationIcalImportFlow.h"
#include "app/views/calendarSettingsView.h"
#include "schoolCalendar/calendarStatus.h"
#include "schoolCalendar/schoolYears.h"
#include "state/calendarSettingsChanges.h"
#include "state/valueReaders.h"

#include <algorithm>

namespace taktwerk {

namespace {

constexpr const char* LAST_YEAR_MESSAGE = "Mindestens ein Schuljahr muss aktiv bleiben";

// The argument "year": a start year that the section offers (2026 to 2040).
Result<int> yearArgument(const ActionRequest& request) {
    auto text = request.argument("year");
    if (!text) {
        return missingArgument("year");
    }
    auto year = readYear(Json(*text));
    if (!year || *year < MIN_SCHOOL_YEAR || *year > MAX_SCHOOL_YEAR || std::to_string(*year) != *text) {
        return Failure{"Unbekanntes Schuljahr."};
    }
    return *year;
}

Status updateEnabledSchoolYearsAction(Controller& controller, const ActionRequest& request) {
    auto year = yearArgument(request);
    if (!year) {
        return year.failure();
    }
    if (!request.checked) {
        return missingArgument("checked");
    }
    std::vector<int> ticked = supportedSchoolYears(controller.state());
    std::erase(ticked, year.value());
    if (*request.checked) {
        ticked.push_back(year.value());
    }
    if (ticked.empty()) {
        controller.addEffect(setCheckedEffect(enabledSchoolYearBoxId(year.value()), true));
        controller.setStatus(LAST_YEAR_MESSAGE);
        return {};
    }
    if (changeEnabledSchoolYears(controller.state(), ticked, localIsoDate(controller.clock().now()))) {
        controller.viewState().activeMonth = "august";
    }
    controller.saveNow();
    controller.populateSelectors();
    controller.render();
    return {};
}

Status importVacationIcalAction(Controller& controller, const ActionRequest& request) {
    return startVacationIcalImport(controller, request.file);
}

Status vacationIcalReplacementAction(Controller& controller, const ActionRequest& request) {
    auto importId = request.argument("importId");
    if (!importId) {
        return missingArgument("importId");
    }
    auto year = yearArgument(request);
    if (!year) {
        return year.failure();
    }
    answerVacationIcalReplacement(controller, *importId, year.value(), request.confirmed);
    return {};
}

Status deleteVacationCalendarImportAction(Controller& controller, const ActionRequest& request) {
    auto year = yearArgument(request);
    if (!year) {
        return year.failure();
    }
    const std::string label = schoolYearLabel(year.value());
    if (!request.confirmed) {
        controller.addEffect(confirmEffect("Importierten Ferien-iCal für " + label + " löschen?",
                                           Json{{"action", request.action}, {"args", request.args}}));
        return {};
    }
    if (!removeVacationImport(controller.state(), year.value())) {
        // Already gone (a second click): nothing to write.
        controller.render();
        return {};
    }
    controller.saveNow();
    controller.setStatus("iCal gelöscht: " + label);
    controller.render();
    return {};
}

} // namespace

void registerCalendarSettingsActions(ActionRegistry& registry) {
    registry.add("updateEnabledSchoolYears", updateEnabledSchoolYearsAction);
    registry.add("importVacationIcal", importVacationIcalAction);
    registry.add("vacationIcalReplacement", vacationIcalReplacementAction);
    registry.add("deleteVacationCalendarImport", deleteVacationCalendarImportAction);
}

} // namespace taktwerk
