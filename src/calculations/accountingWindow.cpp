/*
 * Derives the accounting window of a school year from the state's calendar lists. Vacation dates
 * are cut into blocks, and the longest block near summer gives the vacation end. The first school
 * day and the accounting end come from the vacation ends of the start year and of the next year.
 * Exclusion reasons and the accounting dates of a month are then checked against that window and
 * against the earliest contract start. Each function reads the state afresh, and no state is kept
 * between calls.
 */
#include "calculations/accountingWindow.h"

#include "calculations/contracts.h"
#include "calculations/dateSet.h"
#include "calculations/dates.h"
#include "calculations/recordAccess.h"

#include <algorithm>

namespace taktwerk {

namespace {

// A step of 3 days keeps Friday 2026-07-03 and Monday 2026-07-06 in one block. A step of 4 days,
// such as 07-06 to 07-10, starts a new block.
constexpr int MAX_BLOCK_STEP_DAYS = 3; // a weekend or one or two free days do not split a vacation

// More than a year of consecutive free days cannot occur in a consistent calendar;
// the bound keeps malformed lists from looping long.
constexpr int MAX_SCHOOL_DAY_SEARCH = 400;

// Reads days() and dates() of the set by the same index, so the two must be aligned and ascending.
// An empty set gives no blocks.
std::vector<std::vector<std::string>> groupSortedDates(const DateSet& sorted) {
    std::vector<std::vector<std::string>> blocks;
    const auto& days = sorted.days();
    for (std::size_t i = 0; i < days.size(); ++i) {
        // The first date always opens a block, so blocks.back() is never called on an empty
        // vector.
        if (i == 0 || (days[i] - days[i - 1]).count() > MAX_BLOCK_STEP_DAYS) {
            blocks.emplace_back();
        }
        blocks.back().push_back(sorted.dates()[i]);
    }
    return blocks;
}

} // namespace

std::vector<std::vector<std::string>> groupContiguousDates(const Json& dates) {
    return groupSortedDates(DateSet(dates));
}

std::vector<std::vector<std::string>> groupContiguousDates(const std::vector<std::string>& dates) {
    return groupSortedDates(DateSet(dates));
}

std::vector<std::vector<std::string>> groupContiguousDates(const DateSet& dates) {
    return groupSortedDates(dates);
}

// ISO dates are compared as strings, and this ordering matches calendar order. Only the first date
// of a block must fall inside the window, so a block starting 2026-08-10 may end well after 08-15.
std::string summerVacationEnd(const DateSet& vacations, int calendarYear) {
    std::string year = std::to_string(calendarYear);
    std::string windowStart = year + "-06-15";
    std::string windowEnd = year + "-08-15";
    const std::vector<std::string>* best = nullptr;
    auto blocks = groupSortedDates(vacations);
    for (const auto& block : blocks) {
        if (block.front() < windowStart || block.front() > windowEnd) {
            continue;
        }
        // Blocks come in ascending order, so a strictly longer block is needed to
        // replace an earlier one.
        if (best == nullptr || block.size() > best->size()) {
            // The pointer stays valid because blocks is not changed while the loop runs.
            best = &block;
        }
    }
    // If no block starts inside the window, 31 August of the calendar year is used instead.
    return best != nullptr ? best->back() : year + "-08-31";
}

std::string summerVacationEnd(const Json& state, int calendarYear) {
    return summerVacationEnd(DateSet(memberOf(state, "vacations")), calendarYear);
}

std::string firstSchoolDayForSchoolYear(const Json& state) {
    DateSet vacations(memberOf(state, "vacations"));
    DateSet holidays(memberOf(state, "holidays"));
    // The search starts at the day after the end of the start year's summer vacation. Because the
    // loop adds a day before testing, the result is always at least one day later than that end.
    std::string date = summerVacationEnd(vacations, schoolYearStartOf(state));
    // After 400 steps without finding a free weekday, the date reached so far is returned
    // unchecked.
    for (int step = 0; step < MAX_SCHOOL_DAY_SEARCH; ++step) {
        date = addDays(date, 1);
        if (!isWeekend(date) && !holidays.contains(date) && !vacations.contains(date)) {
            break;
        }
    }
    return date;
}

std::string schoolYearAccountingEnd(const Json& state) {
    return summerVacationEnd(state, schoolYearStartOf(state) + 1);
}

bool isWithinAccountingSchoolYear(const Json& state, std::string_view isoDate) {
    if (isoDate.empty()) {
        return false;
    }
    // The window starts on 1 August of the start year, not on the first school day. Example: with
    // start year 2026 and accounting end 2027-08-18, the date 2027-08-19 is outside.
    std::string first = std::to_string(schoolYearStartOf(state)) + "-08-01";
    return isoDate >= first && isoDate <= schoolYearAccountingEnd(state);
}

std::optional<std::string> firstContractStartDate(const Json& state) {
    std::optional<std::string> first;
    for (const Json& period : listMember(state, "contractPeriods")) {
        std::string_view start = textMember(period, "validFrom");
        // Comparing ISO strings picks the calendar-earliest start. Empty validFrom values are
        // ignored, so the result is empty only if no period has a start.
        if (!start.empty() && (!first || start < *first)) {
            first = std::string(start);
        }
    }
    return first;
}

bool isBeforeFirstContractStart(const Json& state, std::string_view isoDate) {
    auto first = firstContractStartDate(state);
    // Without any contract start, no date counts as before it.
    return first && isoDate < *first;
}

std::string entryAccountingExclusionReason(const Json& state, std::string_view isoDate) {
    if (isoDate.empty()) {
        return "";
    }
    // The window check runs first, so a date that is both outside the year and before the contract
    // reports only "outside-school-year".
    if (!isWithinAccountingSchoolYear(state, isoDate)) {
        return "outside-school-year";
    }
    if (isBeforeFirstContractStart(state, isoDate)) {
        return "before-contract";
    }
    return "";
}

std::vector<std::string> getAccountingDates(const Json& state, const MonthMeta& month) {
    return getAccountingDates(state, month, getMonthDates(month.year, month.month));
}

std::vector<std::string> getAccountingDates(const Json& state, const MonthMeta& month,
                                            const std::vector<std::string>& monthDates) {
    // The monthDates overload lets a caller pass a subset of days. Dates from other months are
    // dropped, and the result keeps the order of monthDates.
    std::vector<std::string> result;
    auto ownDates = getMonthDates(month.year, month.month);
    if (ownDates.empty() || monthDates.empty()) {
        return result;
    }
    // For "august" the lower bound moves to the first school day, and for "august2" the upper
    // bound moves to the accounting end. If the first school day falls after August, the month
    // yields no dates.
    std::string lower = month.key == "august" ? firstSchoolDayForSchoolYear(state) : ownDates.front();
    std::string upper = month.key == "august2" ? schoolYearAccountingEnd(state) : ownDates.back();
    DateSet holidays(memberOf(state, "holidays"));
    auto firstContract = firstContractStartDate(state);
    for (const std::string& date : monthDates) {
        if (date < ownDates.front() || date > ownDates.back() || date < lower || date > upper) {
            continue;
        }
        if (firstContract && date < *firstContract) {
            continue;
        }
        if (!isRegularWorkday(state, date) || holidays.contains(date)) {
            continue;
        }
        result.push_back(date);
    }
    return result;
}

std::string monthEndDate(const Json& state, std::string_view monthKey) {
    MonthMeta meta = getMonthMeta(state, monthKey);
    auto dates = getMonthDates(meta.year, meta.month);
    // Gives an empty string when getMonthDates returns no dates for the month.
    return dates.empty() ? "" : dates.back();
}

} // namespace taktwerk
