/*
 * Resolves which contract period governs a date and derives the weekly hours, working weekdays and
 * daily hours from it, falling back to the profile when no period applies. contractPeriodForDate
 * first takes the first covering period in list order, then the latest-starting period that has
 * already ended. contractHoursForDate and regularWorkweekDays both build on that lookup, and
 * workDaysPerWeek and dailyContractHours combine their results. Nothing is cached: each call scans
 * `contractPeriods` again and normalises weekday lists again.
 */
#include "calculations/contracts.h"

#include "calculations/dates.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace taktwerk {

namespace {

const Json& contractPeriodsOf(const Json& state) {
    return listMember(state, "contractPeriods");
}

const Json& profileOf(const Json& state) {
    return memberOf(state, "profile");
}

// `profile.workDays` as a number; NaN when it is empty or unreadable.
double profileWorkDays(const Json& state) {
    return finiteNumber(memberOf(profileOf(state), "workDays"), std::numeric_limits<double>::quiet_NaN());
}

} // namespace

std::string contractPeriodEndDate(const Json& period) {
    std::string_view end = textMember(period, "validTo");
    // An empty `validTo` becomes the open end, so the text comparison in contractPeriodCoversDate
    // treats the period as running on indefinitely.
    return end.empty() ? std::string(OPEN_CONTRACT_END) : std::string(end);
}

bool contractPeriodCoversDate(const Json& period, std::string_view isoDate) {
    std::string_view start = textMember(period, "validFrom");
    // A period without a start never covers any date, and nearestContractPeriod skips it as well.
    if (start.empty()) {
        return false;
    }
    // Plain text comparison is chronological for ten-character ISO dates, and both bounds are
    // inclusive: 2024-01-01..2024-06-30 covers 2024-06-30 but not 2024-07-01.
    return start <= isoDate && isoDate <= contractPeriodEndDate(period);
}

const Json* exactContractPeriodForDate(const Json& state, std::string_view isoDate) {
    // When periods overlap, the first match in list order wins.
    for (const Json& period : contractPeriodsOf(state)) {
        if (contractPeriodCoversDate(period, isoDate)) {
            return &period;
        }
    }
    return nullptr;
}

const Json* nearestContractPeriod(const Json& periods, std::string_view isoDate) {
    if (!periods.is_array()) {
        return nullptr;
    }
    std::vector<const Json*> started;
    for (const Json& period : periods) {
        if (!textMember(period, "validFrom").empty()) {
            started.push_back(&period);
        }
    }
    // The sort is stable, so equal starts keep their list order, and the overwriting loop below
    // then picks the later one in the list.
    std::stable_sort(started.begin(), started.end(), [](const Json* a, const Json* b) {
        return textMember(*a, "validFrom") < textMember(*b, "validFrom");
    });
    const Json* nearest = nullptr;
    for (const Json* period : started) {
        // Only periods that ended strictly before the date qualify. Because starts ascend and the
        // loop overwrites, the result has the latest start, not the latest end: with A
        // 2023-01-01..2023-12-31 and B 2023-06-01..2023-08-31, the date 2024-03-01 gives B.
        if (contractPeriodEndDate(*period) < isoDate) {
            nearest = period;
        }
    }
    return nearest;
}

const Json* contractPeriodForDate(const Json& state, std::string_view isoDate) {
    if (const Json* exact = exactContractPeriodForDate(state, isoDate)) {
        return exact;
    }
    // Reached only when no period covers the date; a date before every period finds nothing here
    // and gets nullptr.
    return nearestContractPeriod(contractPeriodsOf(state), isoDate);
}

bool hasAnyContractPeriod(const Json& state) {
    for (const Json& period : contractPeriodsOf(state)) {
        if (!textMember(period, "validFrom").empty()) {
            return true;
        }
    }
    return false;
}

double contractHoursForDate(const Json& state, std::string_view isoDate) {
    if (!isoDate.empty()) {
        if (const Json* period = contractPeriodForDate(state, isoDate)) {
            // A found period decides the hours, even when the profile holds a different
            // `contractHours`.
            return nonNegativeNumber(memberOf(*period, "hoursPerWeek"));
        }
        // With started periods present but none applying, the result is 0, not the profile value.
        if (hasAnyContractPeriod(state)) {
            return 0.0; // the date lies before every contract
        }
    }
    return nonNegativeNumber(memberOf(profileOf(state), "contractHours"));
}

std::vector<int> normalizeWeekdayList(const Json& list) {
    std::vector<int> weekdays;
    if (!list.is_array()) {
        return weekdays;
    }
    for (const Json& element : list) {
        double value = finiteNumber(element, std::numeric_limits<double>::quiet_NaN());
        // Only whole numbers 1-5 pass: 0, 6, 7 and fractions are dropped, and NaN fails every
        // comparison. For example, [5, 1, 1, 2.5, 7] becomes [1, 5].
        if (value >= 1 && value <= 5 && value == std::floor(value)) {
            weekdays.push_back(static_cast<int>(value));
        }
    }
    // std::unique removes only adjacent duplicates, so the list is sorted first.
    std::sort(weekdays.begin(), weekdays.end());
    weekdays.erase(std::unique(weekdays.begin(), weekdays.end()), weekdays.end());
    return weekdays;
}

std::vector<int> regularWorkweekDays(const Json& state, std::string_view isoDate) {
    if (!isoDate.empty()) {
        if (const Json* period = contractPeriodForDate(state, isoDate)) {
            std::vector<int> own = normalizeWeekdayList(memberOf(*period, "workWeekdays"));
            // A period list that is empty or wholly invalid falls through to the profile's list,
            // not straight to Monday-Friday.
            if (!own.empty()) {
                return own;
            }
        }
    }
    std::vector<int> profileDays = normalizeWeekdayList(memberOf(profileOf(state), "workWeekdays"));
    if (!profileDays.empty()) {
        return profileDays;
    }
    double declared = profileWorkDays(state);
    // Any declared count that is readable, positive and not 5 (for example 3 or 6) falls past this
    // test and yields the empty list.
    if (std::isnan(declared) || declared <= 0 || declared == 5) {
        return {1, 2, 3, 4, 5};
    }
    // A declared count without concrete weekdays: no day is a regular workday until
    // weekdays are chosen (the month warnings report it).
    return {};
}

bool isRegularWorkday(const Json& state, std::string_view isoDate) {
    int weekday = weekdayNumber(isoDate);
    // Weekends are rejected before the weekday list is built; an invalid date gives -1 and is
    // rejected here too.
    if (weekday < 1 || weekday > 5) {
        return false;
    }
    std::vector<int> weekdays = regularWorkweekDays(state, isoDate);
    return std::find(weekdays.begin(), weekdays.end(), weekday) != weekdays.end();
}

bool workdayConfigurationMissing(const Json& state) {
    double declared = profileWorkDays(state);
    // Only the profile's own list is consulted; period weekday lists play no part in this result.
    return declared > 0 && declared < 5 &&
           normalizeWeekdayList(memberOf(profileOf(state), "workWeekdays")).empty();
}

double workDaysPerWeek(const Json& state, std::string_view isoDate) {
    std::vector<int> weekdays = regularWorkweekDays(state, isoDate);
    // A non-empty list wins over `profile.workDays`: the list [1, 3, 5] gives 3 even if workDays
    // says 4.
    if (!weekdays.empty()) {
        return static_cast<double>(weekdays.size());
    }
    double declared = profileWorkDays(state);
    // Reached only with an empty list. For example, workDays 3 without weekdays gives 3, so daily
    // hours still divide by the declared count.
    if (!std::isnan(declared) && declared > 0) {
        return declared;
    }
    return 5.0;
}

double dailyContractHours(const Json& state, std::string_view isoDate) {
    // The divisor is always above 0: a non-empty list gives at least 1, the declared count is used
    // only when above 0, and otherwise it is 5. For example, 39 weekly hours over 5 days gives
    // 7.8.
    return contractHoursForDate(state, isoDate) / workDaysPerWeek(state, isoDate);
}

} // namespace taktwerk
