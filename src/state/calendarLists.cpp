/*
 * Builds the calendar-derived members of a record: the normalised enabled years, the record's
 * school year, and that year's vacations, holidays and certificate days.
 */
#include "state/calendarLists.h"

#include "calculations/rules/certificateDays.h"
#include "schoolCalendar/builtinVacations.h"
#include "schoolCalendar/holidays.h"
#include "schoolCalendar/schoolYears.h"
#include "state/stateDefaults.h"
#include "state/valueReaders.h"

namespace taktwerk {

namespace {

// Copies any iterable into a JSON array element by element; each element must convert to Json.
template <typename Values> Json toJsonList(const Values& values) {
    Json list = Json::array();
    for (const auto& value : values) {
        list.push_back(value);
    }
    return list;
}

} // namespace

Json enabledSchoolYearsJson(const Json& values, std::optional<long long> extraYear) {
    Json candidates = values.is_array() ? values : Json::array();
    if (extraYear) {
        candidates.push_back(*extraYear);
    }
    return toJsonList(normalizeEnabledSchoolYears(candidates));
}

// A non-object state, or one without the member, reads a null value; when readYear yields nothing,
// the default year is used.
int recordSchoolYear(const Json& state) {
    const Json& year =
        state.is_object() && state.contains("schoolYearStart") ? state["schoolYearStart"] : Json();
    return readYear(year).value_or(DEFAULT_SCHOOL_YEAR_START);
}

void refreshCalendarLists(Json& state) {
    const int year = recordSchoolYear(state);
    state["vacations"] = toJsonList(niedersachsenVacationsForSchoolYear(year, state));
    state["holidays"] = toJsonList(niedersachsenHolidaysForSchoolYear(year));
    // Certificate days come last because they are computed from the state that was just updated
    // with vacations and holidays.
    state["certificateDays"] = computeCertificateDays(state);
}

} // namespace taktwerk
