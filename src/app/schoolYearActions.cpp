// The actions that move between school years: the toolbar's selector and
// "Vorjahr übernehmen" of the timetable view.
//
// Requests:
//   selectSchoolYear      value: the chosen start year ("2027")
//   copyPreviousSchedule
#include "app/actions.h"
#include "app/clock.h"
#include "app/controller.h"
#include "calculations/recordAccess.h"
#include "schoolCalendar/schoolYears.h"
#include "state/schoolYearArchive.h"
#include "state/valueReaders.h"

#include <algorithm>

namespace taktwerk {

namespace {

constexpr const char* NO_PREVIOUS_SCHEDULE_MESSAGE = "Kein Stundenplan aus dem Vorjahr gespeichert";
constexpr const char* PREVIOUS_SCHEDULE_COPIED_MESSAGE = "Stundenplan aus Vorjahr übernommen";

// Parks the current year in the archive, makes the chosen year current and
// restores it, writes the record at once and waits, then shows the same month key
// of the other year.
Status selectSchoolYearAction(Controller& controller, const ActionRequest& request) {
    auto value = request.textValue();
    if (!value) {
        return missingArgument("value");
    }
    Json& state = controller.state();
    const auto year = readYear(Json(*value));
    const int current = schoolYearStartOf(state);
    const std::vector<int> enabled = supportedSchoolYears(state);
    // The selector offers the active years and the current one (a year from a backup).
    if (!year || (*year != current && std::find(enabled.begin(), enabled.end(), *year) == enabled.end())) {
        return Failure{"Unbekanntes Schuljahr."};
    }
    if (*year != current) {
        switchSchoolYear(state, *year, localIsoDate(controller.clock().now()));
        controller.saveNow();
    }
    controller.populateSelectors();
    controller.render();
    return {};
}

Status copyPreviousScheduleAction(Controller& controller, const ActionRequest&) {
    if (copyPreviousSchedule(controller.state()) == PreviousScheduleCopy::NoneStored) {
        controller.setStatus(NO_PREVIOUS_SCHEDULE_MESSAGE);
        return {};
    }
    controller.requestSave();
    controller.setStatus(PREVIOUS_SCHEDULE_COPIED_MESSAGE);
    controller.render();
    return {};
}

} // namespace

void registerSchoolYearActions(ActionRegistry& registry) {
    registry.add("selectSchoolYear", selectSchoolYearAction);
    registry.add("copyPreviousSchedule", copyPreviousScheduleAction);
}

} // namespace taktwerk
