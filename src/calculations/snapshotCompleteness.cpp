// The completeness test of closed-month snapshots. Numbers must be stored numbers
// (a text never qualifies); whole numbers must be integral.
#include "calculations/catalogues.h"
#include "calculations/closedMonths.h"
#include "calculations/dates.h"
#include "calculations/recordAccess.h"

#include <cmath>
#include <initializer_list>
#include <set>

namespace taktwerk {

namespace {

// Stored integers and floating values both count, since get<double> converts integers. NaN and
// infinities fail.
bool isNumber(const Json& value) {
    return value.is_number() && std::isfinite(value.get<double>());
}

bool isNonNegativeNumber(const Json& value) {
    return isNumber(value) && value.get<double>() >= 0;
}

bool isWholeNumber(const Json& value) {
    if (!isNumber(value)) {
        return false;
    }
    double number = value.get<double>();
    // Example: 3.0 passes and 3.5 fails. The value only has to be integral, not stored as an
    // integer.
    return number == std::trunc(number);
}

bool isNonNegativeWhole(const Json& value) {
    return isWholeNumber(value) && value.get<double>() >= 0;
}

bool isNonEmptyText(const Json& value) {
    return value.is_string() && !value.get_ref<const std::string&>().empty();
}

// A present member must be a string; a present null fails just as a number would.
bool isTextIfPresent(const Json& record, std::string_view key) {
    auto found = record.find(key);
    return found == record.end() || found->is_string();
}

// A present member, null included, must be a finite number of at least 0.
bool isNonNegativeIfPresent(const Json& record, std::string_view key) {
    auto found = record.find(key);
    return found == record.end() || isNonNegativeNumber(*found);
}

// Every listed key must hold a finite number of at least 0.
bool allNonNegative(const Json& record, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
        if (!isNonNegativeNumber(memberOf(record, key))) {
            return false;
        }
    }
    return true;
}

bool isIsoDateList(const Json& list) {
    if (!list.is_array()) {
        return false;
    }
    for (const Json& date : list) {
        if (!isValidIsoDate(date)) {
            return false;
        }
    }
    return true;
}

bool entriesAreComplete(const Json& entries) {
    // Each entry must be an object with a valid date and a text assignment. Times, activity and
    // note are optional texts, and the four hour or minute members are optional non-negative
    // numbers.
    for (const Json& entry : entries) {
        if (!entry.is_object() || !isValidIsoDate(memberOf(entry, "date")) ||
            !memberOf(entry, "assignment").is_string()) {
            return false;
        }
        for (std::string_view key : {"from", "to", "activity", "note"}) {
            if (!isTextIfPresent(entry, key)) {
                return false;
            }
        }
        for (std::string_view key : {"grossMinutes", "grossHours", "pauseMinutes", "hours"}) {
            if (!isNonNegativeIfPresent(entry, key)) {
                return false;
            }
        }
    }
    return true;
}

// Each credit must be dated on one of the snapshot's dates and carry the five hour figures as
// non-negative numbers. Their Raw counterparts may be absent, but not negative or non-numeric.
bool dailyCreditsAreComplete(const Json& credits, const std::set<std::string>& dates) {
    for (const Json& credit : credits) {
        if (!credit.is_object() || !isValidIsoDate(memberOf(credit, "date"))) {
            return false;
        }
        if (!allNonNegative(credit, {"plannedHours", "creditedHours", "planExtendingHours",
                                     "planActualDifferenceHours", "studentAbsenceHours"})) {
            return false;
        }
        for (std::string_view key : {"plannedHoursRaw", "creditedHoursRaw", "planExtendingHoursRaw",
                                     "planActualDifferenceHoursRaw", "studentAbsenceHoursRaw"}) {
            if (!isNonNegativeIfPresent(credit, key)) {
                return false;
            }
        }
        // The date lookup comes last, after isValidIsoDate has accepted the date member.
        if (!memberOf(credit, "mode").is_string() ||
            !dates.contains(memberOf(credit, "date").get<std::string>())) {
            return false;
        }
    }
    return true;
}

// Every key must be a valid ISO date holding an object with non-negative hours. Keys beyond the
// snapshot's dates are allowed, but each of those dates must have a key.
bool planByDateIsComplete(const Json& planByDate, const Json& dates) {
    if (!planByDate.is_object()) {
        return false;
    }
    for (auto it = planByDate.begin(); it != planByDate.end(); ++it) {
        const Json& day = it.value();
        if (!isValidIsoDate(std::string_view(it.key())) || !day.is_object() ||
            !isNonNegativeNumber(memberOf(day, "hours"))) {
            return false;
        }
        for (std::string_view key : {"from", "to", "special"}) {
            if (!isTextIfPresent(day, key)) {
                return false;
            }
        }
        if (!isNonNegativeIfPresent(day, "pauseMinutes")) {
            return false;
        }
    }
    // The caller has already passed dates through isIsoDateList, so each element is read as a
    // string.
    for (const Json& date : dates) {
        if (!planByDate.contains(date.get<std::string>())) {
            return false;
        }
    }
    return true;
}

bool byAssignmentIsComplete(const Json& byAssignment) {
    if (!byAssignment.is_object()) {
        return false;
    }
    // Each kind in ASSIGNMENTS must be present, and every value must be a non-negative number,
    // including values under keys not in ASSIGNMENTS.
    for (std::string_view kind : ASSIGNMENTS) {
        if (!byAssignment.contains(kind)) {
            return false;
        }
    }
    for (const Json& hours : byAssignment) {
        if (!isNonNegativeNumber(hours)) {
            return false;
        }
    }
    return true;
}

bool absenceDaysAreComplete(const Json& absenceDays) {
    if (!absenceDays.is_object()) {
        return false;
    }
    // These six absence kinds are required. Any further key is allowed but, like them, must hold a
    // whole count of at least 0.
    for (std::string_view key :
         {"urlaub", "urlaubFlexibel", "regeneration", "sonderurlaub", "krank", "kindKrank"}) {
        if (!absenceDays.contains(key)) {
            return false;
        }
    }
    for (const Json& count : absenceDays) {
        if (!isNonNegativeWhole(count)) {
            return false;
        }
    }
    return true;
}

} // namespace

// A snapshot qualifies only when every check below passes, and the checks stop at the first
// failure. Later steps rely on earlier ones having passed.
bool closedSnapshotIsComplete(const Json& snapshot) {
    if (!snapshot.is_object()) {
        return false;
    }
    if (!isNonEmptyText(memberOf(snapshot, "key")) || !isNonEmptyText(memberOf(snapshot, "label"))) {
        return false;
    }
    if (!isWholeNumber(memberOf(snapshot, "year")) || !isWholeNumber(memberOf(snapshot, "month"))) {
        return false;
    }
    // calculationVersion may be absent, but when present it must be a whole number of at least 0.
    if (snapshot.contains("calculationVersion") &&
        !isNonNegativeWhole(memberOf(snapshot, "calculationVersion"))) {
        return false;
    }
    if (!allNonNegative(snapshot,
                        {"contractHoursPerWeek", "contractTargetHours", "schedulePlanHours",
                         "plannedAbsenceHours", "planHours", "targetHours", "actualHours", "paidPlusHours",
                         "planActualDifferenceHours", "studentAbsenceHours", "substitutionHours"})) {
        return false;
    }
    // The month saldo may be negative; only a finite number is required.
    if (!isNumber(memberOf(snapshot, "monthSaldo"))) {
        return false;
    }
    if (!isNonNegativeWhole(memberOf(snapshot, "studentAbsenceDays")) ||
        !isNonNegativeWhole(memberOf(snapshot, "substitutionDays"))) {
        return false;
    }
    // cumulativeSaldo is optional; when present, any finite number is accepted, negative ones
    // included.
    if (snapshot.contains("cumulativeSaldo") && !isNumber(memberOf(snapshot, "cumulativeSaldo"))) {
        return false;
    }
    const Json& hoursVariants = memberOf(snapshot, "contractHoursPerWeekVariants");
    // Both variant lists are only checked when they are arrays; an absent or non-array member
    // passes.
    if (hoursVariants.is_array()) {
        for (const Json& hours : hoursVariants) {
            if (!isNumber(hours)) {
                return false;
            }
        }
    }
    const Json& weekdayVariants = memberOf(snapshot, "workWeekdayVariants");
    if (weekdayVariants.is_array()) {
        for (const Json& weekdays : weekdayVariants) {
            if (!weekdays.is_array()) {
                return false;
            }
            for (const Json& weekday : weekdays) {
                // Each weekday must be a whole number from 1 to 5. For example, [1, 3, 5] passes,
                // while [0] or [6] fails.
                if (!isWholeNumber(weekday) || weekday.get<double>() < 1 || weekday.get<double>() > 5) {
                    return false;
                }
            }
        }
    }

    const Json& dates = memberOf(snapshot, "dates");
    const Json& accountingDates = memberOf(snapshot, "accountingDates");
    const Json& entries = memberOf(snapshot, "entries");
    const Json& credits = memberOf(snapshot, "dailyCredits");
    const Json& warnings = memberOf(snapshot, "warnings");
    // dates must be a non-empty array, while the other four arrays may be empty.
    if (!dates.is_array() || dates.empty() || !accountingDates.is_array() || !entries.is_array() ||
        !credits.is_array() || !warnings.is_array()) {
        return false;
    }
    if (!isIsoDateList(dates) || !isIsoDateList(accountingDates) || !entriesAreComplete(entries)) {
        return false;
    }
    std::set<std::string> dateSet;
    for (const Json& date : dates) {
        dateSet.insert(date.get<std::string>());
    }
    // There must be exactly as many credits as dates, each dated on one of them. Example: dates
    // 2024-09-02 and 2024-09-03 need two credits, each with a date from that pair.
    if (!dailyCreditsAreComplete(credits, dateSet) || credits.size() != dates.size()) {
        return false;
    }
    // Every accounting date must also appear among the dates.
    for (const Json& date : accountingDates) {
        if (!dateSet.contains(date.get<std::string>())) {
            return false;
        }
    }
    // A month with positive contract target hours needs at least one accounting date. The value is
    // read as a double only after allNonNegative has accepted it as a finite number.
    if (memberOf(snapshot, "contractTargetHours").get<double>() > 0 && accountingDates.empty()) {
        return false;
    }
    // The warnings list may be empty, but each warning must be a text.
    for (const Json& warning : warnings) {
        if (!warning.is_string()) {
            return false;
        }
    }
    // planByDate must cover every date, and byAssignment and absenceDays must carry their required
    // keys.
    return planByDateIsComplete(memberOf(snapshot, "planByDate"), dates) &&
           byAssignmentIsComplete(memberOf(snapshot, "byAssignment")) &&
           absenceDaysAreComplete(memberOf(snapshot, "absenceDays"));
}

} // namespace taktwerk
