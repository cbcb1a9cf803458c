/*
 * Derives the year lists of a record and builds a fresh record from defaults. seedOriginalLists
 * normalises the enabled years and imports, then recomputes the calendar lists and adds empty
 * containers where they are missing. createEmptyUserState seeds a default record, resets its data
 * members, carries over the current record's enabled years and imports, and repairs the result.
 */
#include "state/emptyUserState.h"

#include "calculations/recordAccess.h"
#include "schoolCalendar/vacationImports.h"
#include "state/calendarLists.h"
#include "state/normalizeState.h"
#include "state/stateDefaults.h"
#include "state/valueReaders.h"

namespace taktwerk {

void seedOriginalLists(Json& state) {
    if (!state.is_object()) {
        return;
    }
    // The imports first: the vacations of an imported year are read from them.
    state["enabledSchoolYears"] = enabledSchoolYearsJson(memberOf(state, "enabledSchoolYears"));
    state["vacationCalendarImports"] =
        normalizeVacationCalendarImports(memberOf(state, "vacationCalendarImports"));
    refreshCalendarLists(state);
    // Only missing members are added; present ones are kept even if they have the wrong type.
    if (!state.contains("contractPeriods")) {
        state["contractPeriods"] = Json::array();
    }
    if (!state.contains("scheduleHistory")) {
        state["scheduleHistory"] = Json::object();
    }
    if (!state.contains("monthSettings")) {
        state["monthSettings"] = Json::object();
    }
}

Json createEmptyUserState(const Json& current, std::string_view today, std::optional<int> startYear) {
    // An explicit startYear takes precedence over the current record's year.
    const int year = startYear ? *startYear : recordSchoolYear(current);
    Json state = createDefaultState();
    state["schoolYearStart"] = year;
    // Seeding runs while the enabled years and imports are still the defaults, so the lists are
    // derived from those. The current record's values are set only afterwards.
    seedOriginalLists(state);
    state["schedulePeriods"] = blankSchedulePeriods(year);
    state["contractPeriods"] = Json::array();
    state["monthSettings"] = Json::object();
    state["entries"] = Json::object();
    state["scheduleHistory"] = Json::object();
    state["schoolYearData"] = Json::object();

    const Json& enabled = memberOf(current, "enabledSchoolYears");
    // When the current record gives null, the list becomes just the start year; any other value is
    // copied unchanged and left to normalizeState.
    state["enabledSchoolYears"] = enabled.is_null() ? Json::array({year}) : enabled;
    state["vacationCalendarImports"] = memberOf(current, "vacationCalendarImports");
    normalizeState(state, today);
    return state;
}

} // namespace taktwerk
