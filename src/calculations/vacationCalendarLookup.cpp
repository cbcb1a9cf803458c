/*
 * Answers whether a school year has vacation data. A year qualifies when its start year is in
 * BUILT_IN_SCHOOL_YEARS, or when the state holds an import for it. That import sits under
 * vacationCalendarImports, keyed by the year as text, is flagged complete, and has at least one
 * valid date inside Y-08-01 to (Y+1)-08-31. completeImportOf is the shared gate, and both the date
 * list and the yes/no check apply the same window filter after it, so they agree on which years
 * count.
 */
#include "calculations/vacationCalendarLookup.h"

#include "calculations/dates.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace taktwerk {

namespace {

// The stored import of the year when it is marked complete; nullptr otherwise.
const Json* completeImportOf(int startYear, const Json& state) {
    const Json& imports = memberOf(state, "vacationCalendarImports");
    const Json& entry = memberOf(imports, std::to_string(startYear));
    const Json& complete = memberOf(entry, "complete");
    // Only a JSON boolean true marks completion; the string "true" or the number 1 leaves the
    // import unused.
    if (!complete.is_boolean() || !complete.get<bool>()) {
        return nullptr;
    }
    return &entry;
}

struct SchoolYearWindow {
    std::string first;
    std::string last;
    explicit SchoolYearWindow(int startYear)
        : first(std::to_string(startYear) + "-08-01"), last(std::to_string(startYear + 1) + "-08-31") {}
    // ISO dates order correctly as text, so this inclusive test needs no parsing; callers check
    // validity first.
    bool contains(const std::string& date) const { return date >= first && date <= last; }
};

} // namespace

bool hasBuiltInVacationCalendar(int startYear) {
    return std::find(BUILT_IN_SCHOOL_YEARS.begin(), BUILT_IN_SCHOOL_YEARS.end(), startYear) !=
           BUILT_IN_SCHOOL_YEARS.end();
}

bool hasBuiltInVacationCalendar(const Json& startYear) {
    if (!startYear.is_number() && !startYear.is_string()) {
        return false;
    }
    // Numeric text such as "2026" is read too; NaN marks anything unreadable, and a fraction like
    // 2026.5 is rejected.
    double value = finiteNumber(startYear, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(value) || value != std::floor(value)) {
        return false;
    }
    // The clamp keeps the cast in range for huge values; -1 and 10000 are not built-in years, so
    // clamped values answer false.
    return hasBuiltInVacationCalendar(static_cast<int>(std::clamp(value, -1.0, 10000.0)));
}

std::vector<std::string> importedVacationDatesForSchoolYear(int startYear, const Json& state) {
    std::vector<std::string> dates;
    const Json* entry = completeImportOf(startYear, state);
    if (entry == nullptr) {
        return dates;
    }
    SchoolYearWindow window(startYear);
    for (const Json& value : listMember(*entry, "dates")) {
        if (isValidIsoDate(value) && window.contains(value.get_ref<const std::string&>())) {
            dates.push_back(value.get<std::string>());
        }
    }
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    return dates;
}

bool hasImportedVacationCalendar(int startYear, const Json& state) {
    const Json* entry = completeImportOf(startYear, state);
    if (entry == nullptr) {
        return false;
    }
    SchoolYearWindow window(startYear);
    // Uses the same filter as importedVacationDatesForSchoolYear, so this is true exactly when
    // that list would be non-empty, without building it.
    for (const Json& value : listMember(*entry, "dates")) {
        if (isValidIsoDate(value) && window.contains(value.get_ref<const std::string&>())) {
            return true;
        }
    }
    return false;
}

bool hasVacationCalendarForSchoolYear(int startYear, const Json& state) {
    return hasBuiltInVacationCalendar(startYear) || hasImportedVacationCalendar(startYear, state);
}

} // namespace taktwerk
