/*
 * Builds the option lists of the school-year and month selects and stores their HTML in the
 * answer's "schoolYear" and "monthSelect" regions. The years come from the state's
 * enabledSchoolYears and the current start from schoolYearStartOf. The month list is
 * MONTH_SEQUENCE, with each month labelled by a calendar year taken from that same start.
 */
#include "app/selectors.h"

#include "app/htmlBuilder.h"
#include "calculations/recordAccess.h"

#include <algorithm>

namespace taktwerk {

namespace {

// Start 2026 gives "2026/2027".
std::string schoolYearLabel(int year) {
    return std::to_string(year) + "/" + std::to_string(year + 1);
}

} // namespace

std::string monthDisplayLabel(const MonthRow& row, int schoolYearStart) {
    // A row with yearOffset 1 in the school year starting 2026 gets the year 2027.
    return std::string(row.label) + " " + std::to_string(schoolYearStart + row.yearOffset);
}

std::vector<int> activeSchoolYears(const Json& state) {
    std::vector<int> years;
    // A state that is not an object, or whose member is missing or not an array, yields an empty
    // list; non-integer entries are skipped.
    if (state.is_object() && state.contains("enabledSchoolYears") && state["enabledSchoolYears"].is_array()) {
        for (const Json& year : state["enabledSchoolYears"]) {
            if (year.is_number_integer()) {
                years.push_back(year.get<int>());
            }
        }
    }
    // std::unique drops only adjacent repeats, so the sort must come first: [2027, 2026, 2027]
    // becomes [2026, 2027].
    std::sort(years.begin(), years.end());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    return years;
}

void populateSelectors(const Json& state, std::string_view activeMonth, Answer& answer) {
    int current = schoolYearStartOf(state);
    std::vector<int> years = activeSchoolYears(state);

    HtmlBuilder yearOptions;
    // An inactive current year gets its own option, placed first and selected, and the loop below
    // selects none. Otherwise the loop selects its single match, since the years are unique.
    if (std::find(years.begin(), years.end(), current) == years.end()) {
        yearOptions.element("option", {{"value", std::to_string(current)}, flagAttribute("selected", true)},
                            schoolYearLabel(current) + " (aus Backup)");
    }
    for (int year : years) {
        yearOptions.element("option",
                            {{"value", std::to_string(year)}, flagAttribute("selected", year == current)},
                            schoolYearLabel(year));
    }
    answer.setRegion("schoolYear", yearOptions.str());

    HtmlBuilder monthOptions;
    // Every month label uses the current school year, whichever month is active.
    for (const MonthRow& row : MONTH_SEQUENCE) {
        monthOptions.element(
            "option", {{"value", std::string(row.key)}, flagAttribute("selected", row.key == activeMonth)},
            monthDisplayLabel(row, current));
    }
    answer.setRegion("monthSelect", monthOptions.str());
}

} // namespace taktwerk
