/*
 * Builds the status texts for the school-year settings: per-year labels, the count of stored
 * import dates, and whether the import is flagged complete. It also builds a summary sentence
 * naming the enabled years that lack both a built-in calendar and a usable import.
 */
#include "schoolCalendar/calendarStatus.h"

#include "calculations/recordAccess.h"
#include "calculations/vacationCalendarLookup.h"
#include "schoolCalendar/schoolYears.h"

namespace taktwerk {

namespace {

const Json& storedImport(int year, const Json& state) {
    return memberOf(memberOf(state, "vacationCalendarImports"), std::to_string(year));
}

} // namespace

std::string schoolYearLabel(int year) {
    return std::to_string(year) + "/" + std::to_string(year + 1);
}

std::string schoolYearLabels(const std::vector<int>& years) {
    std::string text;
    for (int year : years) {
        // The separator goes only between labels: {2031, 2032} gives "2031/2032, 2032/2033".
        text += (text.empty() ? "" : ", ") + schoolYearLabel(year);
    }
    return text;
}

std::string importedVacationCountLabel(int year, const Json& state) {
    // Counts the stored dates as they stand, without the validity and window filter of the
    // calendar lookup. It counts them even for an import not flagged complete.
    return std::to_string(listMember(storedImport(year, state), "dates").size()) + " Tage";
}

bool hasCompleteVacationImport(int year, const Json& state) {
    const Json& complete = memberOf(storedImport(year, state), "complete");
    return complete.is_boolean() && complete.get<bool>();
}

std::vector<int> enabledYearsWithoutCalendar(const Json& state) {
    std::vector<int> missing;
    for (int year : supportedSchoolYears(state)) {
        if (!hasVacationCalendarForSchoolYear(year, state)) {
            missing.push_back(year);
        }
    }
    return missing;
}

std::string calendarStatusText(const Json& state) {
    std::vector<int> missing = enabledYearsWithoutCalendar(state);
    if (missing.empty()) {
        return "Alle aktiven Schuljahre haben Ferieninformationen.";
    }
    return "Hinweis: Für " + schoolYearLabels(missing) + " fehlt ein Ferien-iCal.";
}

} // namespace taktwerk
