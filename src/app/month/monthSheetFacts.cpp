/*
 * Derives the month sheet's labels, absence date lists and balances from a month result, and reads
 * the state only for fallbacks. A result counts as a closed snapshot only when its `closed` member
 * is boolean true. Only then do its frozen header and calendar replace the current profile and
 * vacations. monthAssignmentDateLists builds the per-kind date lists that monthSheetDetailStats
 * then counts. monthRunningBalance computes the whole school-year overview only when the result
 * carries no finite frozen running balance.
 */
#include "app/month/monthSheetFacts.h"

#include "calculations/closedMonths.h"
#include "calculations/contracts.h"
#include "calculations/dateSet.h"
#include "calculations/formatting.h"
#include "calculations/numbers.h"
#include "calculations/overview.h"
#include "calculations/recordAccess.h"
#include "calculations/textTrim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

namespace taktwerk {

namespace {

// NaN is passed as the fallback so that std::isfinite can tell a missing value from a stored 0.
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// A missing or non-boolean `closed` counts as a live month.
bool isClosedSnapshot(const Json& monthResult) {
    const Json& closed = memberOf(monthResult, "closed");
    return closed.is_boolean() && closed.get<bool>();
}

// The first accounting date, else the month's first date, else "".
std::string_view firstReferenceDate(const Json& monthResult) {
    // The first non-empty list wins, so `dates` is used only when `accountingDates` is empty or
    // missing.
    for (const char* list : {"accountingDates", "dates"}) {
        const Json& dates = listMember(monthResult, list);
        if (!dates.empty()) {
            return textOf(dates.front());
        }
    }
    return {};
}

// std::set already iterates in ascending order without duplicates, so a plain copy gives the
// sorted distinct list.
std::vector<std::string> ascending(const std::set<std::string>& dates) {
    return {dates.begin(), dates.end()};
}

// A space is added only when both parts are non-empty: ("Anna", "") gives "Anna", and ("", "Berg")
// gives "Berg".
std::string joinNonEmpty(std::string_view first, std::string_view second) {
    std::string joined(first);
    if (!second.empty()) {
        joined += joined.empty() ? "" : " ";
        joined += second;
    }
    return joined;
}

} // namespace

std::string formatPlainNumber(const Json& value) {
    // Non-numbers and non-finite numbers become 0 before rounding.
    double number = value.is_number() ? value.get<double>() : 0.0;
    double rounded = round2(std::isfinite(number) ? number : 0.0);
    // round2 leaves at most two decimals, so two printed decimals are exact.
    char digits[400];
    // The sign is printed separately below, so the grouping loop sees only digits. The buffer
    // holds the widest "%.2f" text of any finite double, which is about 312 characters.
    std::snprintf(digits, sizeof digits, "%.2f", std::fabs(rounded));
    std::string_view text(digits);
    std::size_t point = text.find('.');
    std::string_view integer = text.substr(0, point);
    std::string_view fraction = text.substr(point + 1);
    // "19.50" becomes "19,5". "39.00" loses its whole fraction, so no comma is written.
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.remove_suffix(1);
    }
    // Since -0.0 < 0 is false, a value that rounds to negative zero prints as "0".
    std::string result = rounded < 0 ? "-" : "";
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // A dot goes before every group of three digits counted from the right: for "1234", i = 1
        // leaves 3 digits, giving "1.234".
        if (i > 0 && (integer.size() - i) % 3 == 0) {
            result += '.';
        }
        result += integer[i];
    }
    if (!fraction.empty()) {
        result += ',';
        result += fraction;
    }
    return result;
}

std::string formatPauseValue(const Json& value) {
    // A missing or empty break gives "", which the sheet shows differently from a stored "0".
    if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty())) {
        return "";
    }
    // Numbers and strings are read by finiteNumber with NaN as the fallback. Any other type, such
    // as a boolean or an object, is NaN and so prints "0".
    double minutes =
        value.is_number() || value.is_string() ? finiteNumber(value, NOT_A_NUMBER) : NOT_A_NUMBER;
    // 30 gives "30 min" and 7.5 gives "7,5 min", while 0 gives "0" without a unit.
    if (!std::isfinite(minutes) || minutes == 0) {
        return "0";
    }
    return formatPlainNumber(Json(minutes)) + " min";
}

std::string formatDateList(const std::vector<std::string>& isoDates) {
    return isoDates.empty() ? "-" : joinDisplayDates(isoDates);
}

std::string contractHoursLabelForMonth(const Json& state, const Json& monthResult) {
    // The per-date variants list is preferred. The single `contractHoursPerWeek` is read only when
    // variants is missing, not an array, or empty.
    const Json& variants = memberOf(monthResult, "contractHoursPerWeekVariants");
    std::vector<double> distinct;
    auto consider = [&](const Json& value) {
        if (!value.is_number()) {
            return;
        }
        double hours = value.get<double>();
        // Values are compared exactly. [27, 30, 27] gives two distinct values and so "wechselnd";
        // [19.5, 19.5] gives one value, shown as "19,5".
        if (std::isfinite(hours) && std::find(distinct.begin(), distinct.end(), hours) == distinct.end()) {
            distinct.push_back(hours);
        }
    };
    if (variants.is_array() && !variants.empty()) {
        for (const Json& value : variants) {
            consider(value);
        }
    } else {
        consider(memberOf(monthResult, "contractHoursPerWeek"));
    }
    if (distinct.size() > 1) {
        return "wechselnd";
    }
    if (distinct.size() == 1) {
        return formatPlainNumber(Json(distinct.front()));
    }
    // Without a date this is the profile's contractHours (0 when not set).
    return formatPlainNumber(Json(contractHoursForDate(state, firstReferenceDate(monthResult))));
}

std::string workDaysLabelForMonth(const Json& state, const Json& monthResult) {
    const Json& variants = memberOf(monthResult, "workWeekdayVariants");
    const Json& weekdays = memberOf(monthResult, "workWeekdays");
    std::vector<const Json*> candidates;
    if (variants.is_array() && !variants.empty()) {
        for (const Json& list : variants) {
            candidates.push_back(&list);
        }
    } else if (weekdays.is_array()) {
        candidates.push_back(&weekdays);
    }
    std::vector<const Json*> distinctLists;
    std::set<std::size_t> lengths;
    for (const Json* list : candidates) {
        // Non-array and empty weekday lists count neither as a distinct list nor as a length.
        if (!list->is_array() || list->empty()) {
            continue;
        }
        lengths.insert(list->size());
        // Lists are compared as JSON, so the same weekdays in a different order count as different
        // lists and give "wechselnd".
        bool known = std::any_of(distinctLists.begin(), distinctLists.end(),
                                 [&](const Json* seen) { return *seen == *list; });
        if (!known) {
            distinctLists.push_back(list);
        }
    }
    if (distinctLists.size() > 1) {
        return "wechselnd";
    }
    // With at most one distinct list there is at most one length. [1, 2, 3, 4, 5] gives "5".
    if (lengths.size() == 1) {
        return std::to_string(*lengths.begin());
    }
    // Without any usable list, the profile's `workDays` is used if it is a finite number, else
    // "5".
    double declared = finiteNumber(memberOf(memberOf(state, "profile"), "workDays"), NOT_A_NUMBER);
    return std::isfinite(declared) ? formatPlainNumber(Json(declared)) : "5";
}

MonthSheetHeader monthSheetHeader(const Json& state, const Json& monthResult) {
    // A closed month keeps the names of the moment of closing.
    const Json* header = &memberOf(monthResult, "headerSnapshot");
    Json current;
    // A live month, or a closed one without an object snapshot, uses the current header. `current`
    // is declared outside the if so that `header` stays valid for the rest of the function.
    if (!isClosedSnapshot(monthResult) || !header->is_object()) {
        current = closedMonthHeaderSnapshot(state);
        header = &current;
    }

    MonthSheetHeader sheet;
    sheet.name = joinNonEmpty(trimWhiteSpace(textMember(*header, "firstName")),
                              trimWhiteSpace(textMember(*header, "lastName")));
    if (sheet.name.empty()) {
        sheet.name = "-";
    }
    sheet.studentNames = trimWhiteSpace(textMember(*header, "studentNames"));
    if (sheet.studentNames.empty()) {
        sheet.studentNames = "-";
    }
    sheet.contractHours = contractHoursLabelForMonth(state, monthResult);
    sheet.workDays = workDaysLabelForMonth(state, monthResult);
    std::string_view label = textMember(monthResult, "label");
    // The month name is the label up to its first space, and a label without a space is taken
    // whole: "März 2027" gives "März".
    sheet.monthName = label.substr(0, label.find(' '));
    sheet.year = std::to_string(std::llround(finiteNumber(memberOf(monthResult, "year"))));
    return sheet;
}

MonthAssignmentDateLists monthAssignmentDateLists(const Json& monthResult) {
    const DateSet accounting(listMember(monthResult, "accountingDates"));
    const Json& entries = listMember(monthResult, "entries");

    // The first pass collects every sick accounting date, so the second pass can drop leave on
    // those dates whatever order the entries are in.
    std::set<std::string> sick;
    for (const Json& entry : entries) {
        std::string_view date = textMember(entry, "date");
        if (textMember(entry, "assignment") == "Krank" && accounting.contains(date)) {
            sick.emplace(date);
        }
    }

    std::set<std::string> urlaub, urlaubFlexibel, regeneration, sonderurlaub, krank, kindKrank, studentSick,
        sba;
    for (const Json& entry : entries) {
        const std::string date(textMember(entry, "date"));
        if (date.empty()) {
            continue;
        }
        std::string_view kind = textMember(entry, "assignment");
        // "Schüler krank" and "SbA" are collected before the accounting filter, so they include
        // weekends and vacation dates.
        if (kind == "Schüler krank") {
            studentSick.insert(date);
        } else if (kind == "SbA") {
            sba.insert(date);
        }
        if (!accounting.contains(date)) {
            continue;
        }
        bool sickDay = sick.count(date) > 0;
        // Only the two leave kinds step aside for sickness. An "Urlaub" and a "Krank" on one
        // accounting date list the date under krank only, while a "Regenerationstag" on a sick
        // date is still listed.
        if (kind == "Urlaub" && !sickDay) {
            urlaub.insert(date);
        } else if (kind == "Urlaub flexibel" && !sickDay) {
            urlaubFlexibel.insert(date);
        } else if (kind == "Regenerationstag") {
            regeneration.insert(date);
        } else if (kind == "Sonderurlaub") {
            sonderurlaub.insert(date);
        } else if (kind == "Krank") {
            krank.insert(date);
        } else if (kind == "eigenes Kind krank" || kind == "Kind krank") {
            kindKrank.insert(date);
        }
    }

    MonthAssignmentDateLists lists;
    lists.accountingDates = accounting.dates();
    lists.sickDates = ascending(sick);
    lists.urlaub = ascending(urlaub);
    lists.urlaubFlexibel = ascending(urlaubFlexibel);
    lists.regeneration = ascending(regeneration);
    lists.sonderurlaub = ascending(sonderurlaub);
    lists.krank = ascending(krank);
    lists.kindKrank = ascending(kindKrank);
    lists.studentSick = ascending(studentSick);
    lists.sba = ascending(sba);
    return lists;
}

MonthSheetDetailStats monthSheetDetailStats(const Json& state, const Json& monthResult,
                                            const MonthAssignmentDateLists& lists) {
    const Json& frozenCalendar = memberOf(monthResult, "calendarSnapshot");
    // The frozen calendar is used only for a closed snapshot whose calendarSnapshot is an object.
    // Its `vacations` list then replaces the state's.
    const Json& calendar =
        isClosedSnapshot(monthResult) && frozenCalendar.is_object() ? frozenCalendar : state;
    const DateSet vacations(listMember(calendar, "vacations"));

    MonthSheetDetailStats stats;
    stats.regenerationInVacation =
        static_cast<int>(std::count_if(lists.regeneration.begin(), lists.regeneration.end(),
                                       [&](const std::string& date) { return vacations.contains(date); }));
    const double regeneration = finiteNumber(memberOf(memberOf(monthResult, "absenceDays"), "regeneration"));
    // The stored regeneration days are rounded, and the days in vacation are subtracted, with a
    // floor of 0. A result of 3 with 1 day in vacation gives 2; a result of 0 with 1 day in
    // vacation gives 0, not -1.
    stats.regenerationInSchool =
        std::max(0, static_cast<int>(std::lround(regeneration)) - stats.regenerationInVacation);
    stats.studentSickDays = static_cast<int>(lists.studentSick.size());
    stats.sbaDays = static_cast<int>(lists.sba.size());
    return stats;
}

double monthRunningBalance(const Json& state, const Json& monthResult, std::string_view today) {
    double frozen = finiteNumber(memberOf(monthResult, "cumulativeSaldo"), NOT_A_NUMBER);
    // Any finite cumulativeSaldo in the result is returned as it is, without checking `closed`.
    if (std::isfinite(frozen)) {
        return frozen;
    }
    std::string_view key = textMember(monthResult, "key");
    // Without a key, no overview is computed and the month's own balance is returned.
    if (!key.empty()) {
        // The whole school year is computed here: only an open month needs it.
        const Json overview = computeOverview(state, today);
        for (const Json& row : overview) {
            if (textMember(row, "key") == key) {
                return finiteNumber(memberOf(row, "cumulativeSaldo"));
            }
        }
    }
    // This is reached when there is no key, or when no overview row has this key.
    return finiteNumber(memberOf(monthResult, "monthSaldo"));
}

} // namespace taktwerk
