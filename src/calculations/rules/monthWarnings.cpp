/*
 * Provides the shared helpers of the warning checks and builds the warning list of one month. The
 * helpers cover a label fallback, joining names with " / ", number text, a test whether a time is
 * filled in, and the overlaps between dated periods. The first buildWarnings runs the
 * configuration, plan-day, entry, day-entry and leave checks in that order over one input. That
 * order sets the order of the warnings. The second buildWarnings first derives the plan cache and
 * the vacation status from the raw state.
 */
#include "calculations/rules/monthWarnings.h"

#include "calculations/formatting.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/warningChecks.h"

#include <algorithm>
#include <cmath>

namespace taktwerk {

namespace {

// An open end that sorts after any real ISO date, so an undated end reaches past every other
// period.
constexpr std::string_view OPEN_PERIOD_END = "9999-12-31";

// Four digits, a hyphen, two digits, a hyphen and two digits.
bool hasDateForm(std::string_view text) {
    // Only the shape is checked, not the calendar, so a month 13 passes.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string periodLabel(const Json& period, std::string_view fallback) {
    std::string_view label = textMember(period, "label");
    return std::string(label.empty() ? fallback : label);
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) {
            text += " / ";
        }
        text += name;
    }
    return text;
}

// Non-finite values print as "0". Whole numbers below 9e15 print without decimals, so 30.0 becomes
// "30". Other values use the JSON number text, so 2.5 stays "2.5".
std::string warningNumberText(double value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15) {
        return std::to_string(static_cast<long long>(value));
    }
    return Json(value).dump();
}

// Null and the empty string count as unset. Any other value, including a number 0 or a non-empty
// string, counts as set.
bool isTimeSet(const Json& value) {
    if (value.is_null()) {
        return false;
    }
    return !value.is_string() || !value.get_ref<const std::string&>().empty();
}

// Periods without a well-formed validFrom are skipped, and a missing or malformed validTo counts
// as open. After sorting by start, the inner loop stops at the first period starting after period
// i's end, because no later one can start earlier. Ends are inclusive, so two periods sharing a
// single day overlap on that day.
std::vector<PeriodOverlap> findPeriodOverlaps(const Json& periods) {
    struct Dated {
        const Json* period;
        std::string start;
        std::string end;
    };
    std::vector<Dated> dated;
    if (periods.is_array()) {
        for (const Json& period : periods) {
            std::string_view from = textMember(period, "validFrom");
            if (!hasDateForm(from)) {
                continue;
            }
            std::string_view to = textMember(period, "validTo");
            dated.push_back(
                {&period, std::string(from), std::string(hasDateForm(to) ? to : OPEN_PERIOD_END)});
        }
    }
    std::stable_sort(dated.begin(), dated.end(), [](const Dated& left, const Dated& right) {
        return left.start != right.start ? left.start < right.start : left.end < right.end;
    });
    std::vector<PeriodOverlap> overlaps;
    for (std::size_t i = 0; i < dated.size(); ++i) {
        for (std::size_t j = i + 1; j < dated.size(); ++j) {
            if (dated[j].start > dated[i].end) {
                break;
            }
            // Both references point into `dated`, which outlives the loop. The overlap copies the
            // strings.
            const std::string& start = std::max(dated[i].start, dated[j].start);
            const std::string& end = std::min(dated[i].end, dated[j].end);
            if (start <= end) {
                overlaps.push_back({dated[i].period, dated[j].period, start, end});
            }
        }
    }
    return overlaps;
}

std::vector<std::string> buildWarnings(DayPlanCache& plan, const VacationRuleStatus& vacationStatus,
                                       const MonthMeta& month, const std::vector<std::string>& dates,
                                       const EntryRefs& computedEntries, std::string_view today) {
    Warnings warnings;
    // A month without dates yields no warnings, which also keeps the leave checks from reading the
    // first and last date of an empty list.
    if (dates.empty()) {
        return warnings;
    }
    const MonthCheckInput input{plan, vacationStatus, month, dates, computedEntries, today};
    appendConfigurationWarnings(input, warnings);
    appendPlanDayWarnings(input, warnings);
    appendEntryWarnings(input, warnings);
    appendDayEntryWarnings(input, warnings);
    appendLeaveWarnings(input, warnings);
    return warnings;
}

std::vector<std::string> buildWarnings(const Json& state, const MonthMeta& month,
                                       const std::vector<std::string>& dates, const Json& computedEntries,
                                       std::string_view today) {
    DayPlanCache plan(state, PlanMemo::Shared);
    // The vacation status is computed once from the plan cache and passed into the checks.
    const VacationRuleStatus status = computeVacationRuleStatus(plan);
    return buildWarnings(plan, status, month, dates, entryRefs(computedEntries), today);
}

} // namespace taktwerk
