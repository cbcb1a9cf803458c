// Configuration checks, once per month: timetable slots, negative values, the
// workday selection, the vacation calendar, accounting dates without contract, and
// the ranges and overlaps of contract and schedule periods.
#include "calculations/accountingWindow.h"
#include "calculations/contracts.h"
#include "calculations/dates.h"
#include "calculations/formatting.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/monthWarnings.h"
#include "calculations/rules/warningChecks.h"
#include "calculations/schedule.h"
#include "calculations/timeOfDay.h"
#include "calculations/vacationCalendarLookup.h"

#include <array>
#include <cmath>

namespace taktwerk {

namespace {

// An open-ended period (empty validTo) is compared as if it ran to this date, so it covers every
// later month.
constexpr std::string_view OPEN_PERIOD_END = "9999-12-31";
// The five school weekdays, looked up as member names in each week template; weekend slots are
// never checked.
constexpr std::array<std::string_view, 5> WEEKDAY_LABELS{"Mo", "Di", "Mi", "Do", "Fr"};
// The school years a user can enable; the calendar layer owns the same bounds.
constexpr int FIRST_ENABLEABLE_YEAR = 2026;
constexpr int LAST_ENABLEABLE_YEAR = 2040;

// The first and last date of the month's date list. contains compares ISO texts, which sort like
// dates.
struct MonthBounds {
    std::string first;
    std::string last;
    bool contains(std::string_view date) const { return date >= first && date <= last; }
};

// True when the year is among the state's enabled school years, read leniently the
// way the school-year selector reads them (numeric texts count; an empty selection
// stands for the first year).
bool isEnabledSchoolYear(const Json& state, int year) {
    // Only whole finite numbers from 2026 to 2040 are valid entries. Example: ["2027", 2026.5,
    // true] has one valid year, 2027, so 2026 is not enabled. [] or [true] has no valid year, so
    // only 2026 counts as enabled.
    bool anyValid = false;
    for (const Json& value : listMember(state, "enabledSchoolYears")) {
        double number = finiteNumber(value, NAN);
        if (value.is_boolean() || !std::isfinite(number) || number != std::trunc(number) ||
            number < FIRST_ENABLEABLE_YEAR || number > LAST_ENABLEABLE_YEAR) {
            continue;
        }
        anyValid = true;
        if (static_cast<int>(number) == year) {
            return true;
        }
    }
    return !anyValid && year == FIRST_ENABLEABLE_YEAR;
}

// A period without validFrom never covers a month. Example: validFrom 2026-07-01 with no validTo
// covers 2026-09-01..2026-09-30, since 2026-07-01 <= 2026-09-30 and 9999-12-31 >= 2026-09-01.
bool periodCoversAnyDate(const Json& period, const MonthBounds& month) {
    std::string_view from = textMember(period, "validFrom");
    std::string_view to = textMember(period, "validTo");
    return !from.empty() && from <= month.last && (to.empty() ? OPEN_PERIOD_END : to) >= month.first;
}

// An inverted range is reported only in a month that holds its start or its end date, and only
// when both dates are present.
bool invalidPeriodRangeTouchesMonth(const Json& period, const MonthBounds& month) {
    std::string_view from = textMember(period, "validFrom");
    std::string_view to = textMember(period, "validTo");
    return !from.empty() && !to.empty() && to < from && (month.contains(from) || month.contains(to));
}

std::string invertedRangeText(const Json& period, std::string_view fallback, std::string_view what) {
    return periodLabel(period, fallback) + ": Ende liegt vor Beginn (" +
           formatDate(textMember(period, "validFrom")) + "-" + formatDate(textMember(period, "validTo")) +
           "); " + std::string(what) + " korrigieren.";
}

void appendScheduleSlotWarnings(const Json& state, const MonthBounds& month, Warnings& warnings) {
    for (const Json& period : listMember(state, "schedulePeriods")) {
        std::string_view from = textMember(period, "validFrom");
        std::string_view to = textMember(period, "validTo");
        // Only periods with both dates set that overlap the month are checked. An open-ended
        // schedule is skipped here and reported by the missing-end check instead.
        if (from.empty() || to.empty() || from > month.last || to < month.first) {
            continue;
        }
        const std::string label = periodLabel(period, "Stundenplan");
        const Json children = scheduleChildrenForPeriod(period);
        for (const Json& child : children) {
            std::string_view childName = textMember(child, "name");
            const std::string childLabel(childName.empty() ? "Kind" : childName);
            for (auto [member, week] : {std::pair{"evenWeek", "gerade"}, std::pair{"oddWeek", "ungerade"}}) {
                const Json& weekTemplate = memberOf(child, member);
                for (std::string_view weekday : WEEKDAY_LABELS) {
                    const Json& slot = memberOf(weekTemplate, weekday);
                    bool fromSet = isTimeSet(memberOf(slot, "from"));
                    bool toSet = isTimeSet(memberOf(slot, "to"));
                    // A slot with neither time set is an unused day and gives no warning.
                    if (!fromSet && !toSet) {
                        continue;
                    }
                    const std::string location =
                        label + " / " + childLabel + " / " + std::string(weekday) + " (" + week + ")";
                    // When exactly one of the two times is set, the slot is reported once and not
                    // checked for order.
                    if (fromSet != toSet) {
                        warnings.push_back(
                            location + ": Stundenplanzeit benötigt eine vollständige gültige Von/Bis-Zeit.");
                        continue;
                    }
                    std::optional<int> start = timeToMinutes(memberOf(slot, "from"));
                    std::optional<int> end = timeToMinutes(memberOf(slot, "to"));
                    // Equal times are reported as well as a start after the end. A time that
                    // isTimeSet accepted but timeToMinutes cannot read is reported the same way.
                    if (!start || !end || *end <= *start) {
                        warnings.push_back(location + ": Ende liegt vor Beginn oder ist gleich dem Beginn; "
                                                      "Stundenplanzeit korrigieren.");
                    }
                }
            }
        }
    }
}

void appendUncoveredContractWarning(const MonthCheckInput& input, Warnings& warnings) {
    const Json& state = input.plan.state();
    std::optional<std::string> firstStart = firstContractStartDate(state);
    // Without any contract start nothing is reported, and dates before the first contract start
    // never count as uncovered.
    if (!firstStart) {
        return;
    }
    std::vector<std::string> uncovered;
    for (const std::string& date : input.plan.accountingDates(input.month)) {
        if (date >= *firstStart && exactContractPeriodForDate(state, date) == nullptr) {
            uncovered.push_back(date);
        }
    }
    // The warning names the first and last uncovered date as one span, even when covered dates lie
    // between them.
    if (uncovered.empty()) {
        return;
    }
    // The hours come from contractHoursForDate on the first uncovered date; the message then
    // appends its own " h/Woche".
    std::string hours = formatHours(contractHoursForDate(state, uncovered.front()));
    hours.resize(hours.size() - 2); // without the unit " h"
    warnings.push_back(input.month.label + ": kein Vertragszeitraum für " + formatDate(uncovered.front()) +
                       " bis " + formatDate(uncovered.back()) + "; " + hours +
                       " h/Woche aus dem nächstliegenden gültigen Vertrag verwendet.");
}

void appendOverlapWarnings(const Json& periods, const MonthBounds& month, std::string_view what,
                           std::string_view fallback, Warnings& warnings) {
    // Only overlap spans that intersect the month are listed, each with the labels of both
    // periods.
    for (const PeriodOverlap& overlap : findPeriodOverlaps(periods)) {
        if (overlap.overlapStart > month.last || overlap.overlapEnd < month.first) {
            continue;
        }
        warnings.push_back(std::string(what) + " überschneiden sich " + formatDate(overlap.overlapStart) +
                           "-" + formatDate(overlap.overlapEnd) + " (" +
                           periodLabel(*overlap.left, fallback) + " / " +
                           periodLabel(*overlap.right, fallback) + "); Zeitraum korrigieren.");
    }
}

} // namespace

void appendConfigurationWarnings(const MonthCheckInput& input, Warnings& warnings) {
    const Json& state = input.plan.state();
    // input.dates must not be empty, since front and back are taken unchecked.
    const MonthBounds month{input.dates.front(), input.dates.back()};
    const Json& profile = memberOf(state, "profile");
    const Json& contracts = listMember(state, "contractPeriods");
    const Json& schedules = listMember(state, "schedulePeriods");

    appendScheduleSlotWarnings(state, month, warnings);

    // finiteNumber reads an absent value as 0, so only a value below zero warns.
    if (finiteNumber(memberOf(profile, "contractHours")) < 0) {
        warnings.push_back(
            "Negativer Wert bei Standard-Vertragsstunden; für die Berechnung werden 0 Stunden verwendet.");
    }
    // The month's own record under monthSettings, keyed by the month key. A missing record reads
    // as null and gives no warning.
    const Json& settings = memberOf(memberOf(state, "monthSettings"), input.month.key);
    if (finiteNumber(memberOf(settings, "paidPlusHours")) < 0) {
        warnings.push_back(input.month.label +
                           ": Negativer Wert bei ausbezahlten Plusstunden; für die Berechnung "
                           "werden 0 Stunden verwendet.");
    }
    for (const Json& period : contracts) {
        // Only contracts covering a date of this month warn about negative hours, so a past
        // contract stays silent.
        if (periodCoversAnyDate(period, month) && finiteNumber(memberOf(period, "hoursPerWeek")) < 0) {
            warnings.push_back(
                periodLabel(period, "Vertrag") +
                ": Negativer Wert bei Stunden/Woche; für die Berechnung werden 0 Stunden verwendet.");
        }
    }
    if (workdayConfigurationMissing(state)) {
        warnings.push_back(
            "Arbeitstage/Woche ist " + warningNumberText(finiteNumber(memberOf(profile, "workDays"))) +
            ": Bitte in den Stammdaten die konkreten Arbeitstage für Sollzeit und Urlaub auswählen; "
            "ohne diese Auswahl wird kein Vertrag-Soll für einzelne Wochentage berechnet.");
    }
    const int year = schoolYearStartOf(state);
    // The calendar warning is given only for an enabled year, so a disabled school year without a
    // calendar gives no warning.
    if (isEnabledSchoolYear(state, year) && !hasVacationCalendarForSchoolYear(year, state)) {
        warnings.push_back("Schuljahr " + std::to_string(year) + "/" + std::to_string(year + 1) +
                           ": kein vollständiger Ferienkalender hinterlegt. Bitte in den Stammdaten einen "
                           "vollständigen Ferien-iCal importieren oder das Schuljahr deaktivieren.");
    }
    appendUncoveredContractWarning(input, warnings);
    for (const Json& period : contracts) {
        if (invalidPeriodRangeTouchesMonth(period, month)) {
            warnings.push_back(invertedRangeText(period, "Vertrag", "Vertragszeitraum"));
        }
    }
    for (const Json& period : schedules) {
        std::string_view from = textMember(period, "validFrom");
        // A schedule that starts in or before the month and has no end warns in this month and in
        // every later one.
        if (!from.empty() && textMember(period, "validTo").empty() && from <= month.last) {
            warnings.push_back(periodLabel(period, "Stundenplan") +
                               ": Gültig-bis-Datum fehlt; Stundenplanzeitraum vervollständigen.");
        }
        if (invalidPeriodRangeTouchesMonth(period, month)) {
            warnings.push_back(invertedRangeText(period, "Stundenplan", "Stundenplanzeitraum"));
        }
    }
    // Overlaps are checked last, contracts before schedules, so a given state always yields its
    // warnings in the same order.
    appendOverlapWarnings(contracts, month, "Vertragszeiträume", "Vertrag", warnings);
    appendOverlapWarnings(schedules, month, "Stundenplanzeiträume", "Stundenplan", warnings);
}

} // namespace taktwerk
