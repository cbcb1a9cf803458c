// The month warnings: missing, contradictory or suspicious data and deviations from
// the works agreement, as German sentences in a fixed order of checks. The exact
// text is a warning's identity (acknowledgements key on it) and carries its class
// (warningSeverity.h); every text also says what the computation does meanwhile.
//
// Order: configuration checks once per month (timetable slots, negative values,
// workdays, vacation calendar, uncovered dates, period ranges and overlaps); per day
// timetable conflicts and planned days without entry; per entry; per day with
// entries (absences, class trips, overlaps); the school year's leave checks.
// Example: "14.10.2026: Ende liegt vor Beginn." Dates are written by formatDate.
#pragma once

#include "calculations/dayPlanCache.h"
#include "calculations/entries.h"
#include "calculations/json.h"
#include "calculations/rules/vacationRules.h"
#include "calculations/schoolYearMonths.h"

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// An overlap of two periods, both ends included.
struct PeriodOverlap {
    const Json* left = nullptr;  // the period that starts first
    const Json* right = nullptr; // the later one
    std::string overlapStart;
    std::string overlapEnd;
};

// The overlapping pairs of contract or schedule periods. Periods without a
// `validFrom` of the form YYYY-MM-DD take no part; a missing end runs to 9999-12-31.
// The pointers refer into the given list.
std::vector<PeriodOverlap> findPeriodOverlaps(const Json& periods);

// The warnings of one month. `dates` are all calendar dates of the month; the
// entries are the month's computed entries after automatic breaks, in date order;
// `today` is the local date (a planned day without entry is reported up to today).
std::vector<std::string> buildWarnings(const Json& state, const MonthMeta& month,
                                       const std::vector<std::string>& dates, const Json& computedEntries,
                                       std::string_view today);
// The same with a shared day-plan cache and the school year's vacation rule status.
std::vector<std::string> buildWarnings(DayPlanCache& plan, const VacationRuleStatus& vacationStatus,
                                       const MonthMeta& month, const std::vector<std::string>& dates,
                                       const EntryRefs& computedEntries, std::string_view today);

} // namespace taktwerk
