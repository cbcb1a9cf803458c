/*
 * Builds the six dashboard set-up checks from the state and the warnings page's items. Each check
 * is a presence test on the record: a filled name, a contract with hours, a timetable with a
 * complete slot or a vacation calendar. The contract, timetable and calendar checks are also false
 * while a configuration warning of their area is open. Text members count as filled only after
 * white space is trimmed, and recovery arrives as a ready flag.
 */
#include "app/dashboard/setupChecks.h"

#include "calculations/recordAccess.h"
#include "calculations/textTrim.h"
#include "calculations/vacationCalendarLookup.h"

#include <algorithm>

namespace taktwerk {

namespace {

// Text that is blank or only white space counts as not filled.
bool isFilled(const Json& record, std::string_view member) {
    return !trimWhiteSpace(textMember(record, member)).empty();
}

// True when any item is a configuration warning for the given area.
bool hasOpenConfigurationPoint(const std::vector<WarningItem>& items, std::string_view area) {
    return std::any_of(items.begin(), items.end(), [area](const WarningItem& item) {
        return isConfigurationWarningItem(item) && configurationWarningArea(item, area);
    });
}

// A period needs a filled validFrom and a numeric hoursPerWeek above zero. A missing value, a text
// such as "20" or a value of 0 fails the check.
bool hasUsableContract(const Json& state) {
    const Json& periods = listMember(state, "contractPeriods");
    return std::any_of(periods.begin(), periods.end(), [](const Json& period) {
        const Json& hours = memberOf(period, "hoursPerWeek");
        return isFilled(period, "validFrom") && hours.is_number() && hours.get<double>() > 0;
    });
}

bool hasNamedPupil(const Json& state) {
    const Json& students = listMember(memberOf(state, "profile"), "students");
    return std::any_of(students.begin(), students.end(),
                       [](const Json& student) { return isFilled(student, "name"); });
}

// A week template with a day whose start and end are both given.
bool hasCompleteSlot(const Json& weekTemplate) {
    // A template that is not an object, such as a missing member, has no slots; iterating an
    // object visits its values, here the days.
    if (!weekTemplate.is_object()) {
        return false;
    }
    return std::any_of(weekTemplate.begin(), weekTemplate.end(),
                       [](const Json& slot) { return isFilled(slot, "from") && isFilled(slot, "to"); });
}

// Usable when some period has both validFrom and validTo filled and at least one child has a
// complete slot in the even or the odd week.
bool hasUsableTimetable(const Json& state) {
    const Json& periods = listMember(state, "schedulePeriods");
    return std::any_of(periods.begin(), periods.end(), [](const Json& period) {
        if (!isFilled(period, "validFrom") || !isFilled(period, "validTo")) {
            return false;
        }
        const Json& children = listMember(period, "children");
        return std::any_of(children.begin(), children.end(), [](const Json& child) {
            return hasCompleteSlot(memberOf(child, "evenWeek")) ||
                   hasCompleteSlot(memberOf(child, "oddWeek"));
        });
    });
}

} // namespace

// The array's order fixes the order of the strip. Only the calendar check derives the school year
// from the state.
std::array<SetupCheck, 6> setupChecks(const Json& state, const std::vector<WarningItem>& warningItems,
                                      bool hasRecovery) {
    const Json& profile = memberOf(state, "profile");
    return {{
        {"Stammdaten", isFilled(profile, "firstName") && isFilled(profile, "lastName")},
        {"Vertrag", !hasOpenConfigurationPoint(warningItems, "contract") && hasUsableContract(state)},
        {"Kinder", hasNamedPupil(state)},
        {"Stundenplan", !hasOpenConfigurationPoint(warningItems, "schedule") && hasUsableTimetable(state)},
        {"Ferienkalender", !hasOpenConfigurationPoint(warningItems, "calendar") &&
                               hasVacationCalendarForSchoolYear(schoolYearStartOf(state), state)},
        {"Wiederherstellung", hasRecovery},
    }};
}

} // namespace taktwerk
