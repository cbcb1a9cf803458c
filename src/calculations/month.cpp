/*
 * Builds a month result. It gathers the entries dated in the month from the AccountingContext,
 * computes each one and applies the daily automatic breaks. It then walks every calendar date to
 * sum day credits, plan and substitution hours, and adds contract targets, weekly-hour and weekday
 * variants, absence counts and warnings. A month marked closed whose settings carry a complete
 * closedSnapshot is not recomputed: computeMonth, computeMonthWarnings and computeMonthBalance
 * read that snapshot instead. computeMonthBalance repeats only the credit, target and paid-plus
 * part of the live path, so its monthSaldo matches the one the live result stores.
 */
#include "calculations/month.h"

#include "calculations/accountingWindow.h"
#include "calculations/assignmentCategories.h"
#include "calculations/assignmentHours.h"
#include "calculations/calculationVersion.h"
#include "calculations/closedMonths.h"
#include "calculations/contracts.h"
#include "calculations/dailyBreaks.h"
#include "calculations/dayCredit.h"
#include "calculations/entryGrouping.h"
#include "calculations/jsonNumber.h"
#include "calculations/monthCounters.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/monthWarnings.h"
#include "calculations/schoolYearMonths.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace taktwerk {

namespace {

Json stringList(const std::vector<std::string>& values) {
    Json list = Json::array();
    for (const std::string& value : values) {
        list.push_back(value);
    }
    return list;
}

Json weekdayList(const std::vector<int>& weekdays) {
    Json list = Json::array();
    for (int weekday : weekdays) {
        list.push_back(weekday);
    }
    return list;
}

// Dates without a resolved slot still get a record with empty times and zero hours, so every
// planByDate value has the same five members.
Json planDay(const std::optional<ResolvedSlot>& slot) {
    Json day = objectWithCapacity(5);
    appendNewMember(day, "from", slot ? slot->from : std::string());
    appendNewMember(day, "to", slot ? slot->to : std::string());
    appendNewMember(day, "pauseMinutes", slot ? slot->pauseMinutes : 0);
    appendNewMember(day, "hours", jsonNumber(slot ? slot->hours : 0.0));
    appendNewMember(day, "special", slot ? slot->special : std::string());
    return day;
}

// Month settings or a month result with "closed": true.
bool isMarkedClosed(const Json& record) {
    // Only a JSON boolean true counts; a string or a number leaves the month open.
    const Json& closed = memberOf(record, "closed");
    return closed.is_boolean() && closed.get<bool>();
}

// The month's entries grouped by their date.
std::unordered_map<std::string, EntryRefs> entriesByDate(const EntryRefs& entries) {
    std::unordered_map<std::string, EntryRefs> byDate;
    for (const auto& [date, day] : groupEntriesByDate(entries)) {
        // Plain emplace is enough because groupEntriesByDate yields each date once, with its
        // entries in list order.
        byDate.emplace(date, day);
    }
    return byDate;
}

// The contract target ("Vertrag-Soll") of the month's accounting dates, unrounded.
double contractTargetHours(const Json& state, const std::vector<std::string>& accountingDates) {
    double target = 0.0;
    for (const std::string& date : accountingDates) {
        // Summed raw; callers round the total once, so per-day fractions such as 5.4 are never
        // rounded one by one.
        target += dailyContractHours(state, date);
    }
    return target;
}

double paidPlusHoursOf(const Json& settings) {
    return nonNegativeNumber(memberOf(settings, "paidPlusHours"));
}

// The month's balance ("Saldo"), rounded once.
double monthSaldoOf(double actualHours, double contractTarget, double paidPlus) {
    // Example: 100.004 actual, 98 target and 2 paid plus give round2(0.004), which is 0.
    return round2(actualHours - contractTarget - paidPlus);
}

} // namespace

double plannedAbsenceHoursForMonth(DayPlanCache& plan, const EntryRefs& monthEntries) {
    // A set, so a date counts once however many absence entries it holds, and the contract hours
    // are summed in date order.
    std::set<std::string> dates;
    for (const Json* entry : monthEntries) {
        if (!isAbsenceAssignment(textMember(*entry, "assignment"))) {
            continue;
        }
        std::string date(textMember(*entry, "date"));
        // Leave on a planned school day is already part of the schedule plan hours.
        if (plan.isAccountingDate(date) && plan.plannedHours(date) == 0) {
            dates.insert(date);
        }
    }
    double hours = 0.0;
    for (const std::string& date : dates) {
        // Each counted date credits its daily contract hours.
        hours += dailyContractHours(plan.state(), date);
    }
    return hours;
}

double plannedAbsenceHoursForMonth(const Json& state, const Json& monthEntries) {
    // This overload builds a fresh DayPlanCache for a single call, while the context overloads
    // reuse the context's cache.
    DayPlanCache plan(state);
    return plannedAbsenceHoursForMonth(plan, entryRefs(monthEntries));
}

namespace {

// The month's dates and its computed entries after the day rule.
struct ComputedMonth {
    MonthMeta meta;
    std::vector<std::string> dates;
    Json entries;
};

ComputedMonth computeMonthEntries(AccountingContext& context, std::string_view monthKey) {
    ComputedMonth month;
    month.meta = getMonthMeta(context.state(), monthKey);
    month.dates = getMonthDates(month.meta.year, month.meta.month);
    // Every entry dated in this month, whatever list stores it.
    Json computed = Json::array();
    for (const Json* entry : context.monthEntries(month.meta)) {
        computed.push_back(computeEntry(*entry, context.plan()));
    }
    // The day rule runs on the whole list after every entry is computed, because breaks are
    // deducted only here and never from a single entry.
    month.entries = applyAutomaticDailyBreaks(std::move(computed));
    return month;
}

// The settings of a closed month whose snapshot can be used as it is, else nothing.
const Json* usableSnapshot(const Json& state, std::string_view monthKey) {
    // A snapshot is used only when closed is true and closedSnapshotIsComplete accepts it. A
    // closed month with an incomplete snapshot is computed live.
    const Json& settings = memberOf(memberOf(state, "monthSettings"), monthKey);
    if (!isMarkedClosed(settings)) {
        return nullptr;
    }
    const Json& snapshot = memberOf(settings, "closedSnapshot");
    return closedSnapshotIsComplete(snapshot) ? &snapshot : nullptr;
}

} // namespace

std::vector<std::string> computeMonthWarnings(AccountingContext& context, std::string_view monthKey,
                                              std::string_view today) {
    if (const Json* snapshot = usableSnapshot(context.state(), monthKey)) {
        // The stored warnings are returned as they are; today plays no part for a usable snapshot.
        return memberOf(*snapshot, "warnings").get<std::vector<std::string>>();
    }
    ComputedMonth month = computeMonthEntries(context, monthKey);
    return buildWarnings(context.plan(), context.vacationStatus(), month.meta, month.dates,
                         entryRefs(month.entries), today);
}

Json computeLiveMonth(AccountingContext& context, std::string_view monthKey, std::string_view today) {
    const Json& state = context.state();
    DayPlanCache& plan = context.plan();
    const Json& settings = memberOf(memberOf(state, "monthSettings"), monthKey);
    ComputedMonth month = computeMonthEntries(context, monthKey);
    const MonthMeta& meta = month.meta;
    const std::vector<std::string>& dates = month.dates;
    // accountingDates decides the contract target, the variants and the reference date, while
    // dates covers every calendar day for credits and plan records.
    const std::vector<std::string>& accountingDates = plan.accountingDates(meta);
    Json& computed = month.entries;
    // These pointers refer into computed, so computed must not gain or lose elements while they
    // are in use.
    const EntryRefs entries = entryRefs(computed);

    const std::unordered_map<std::string, EntryRefs> byDate = entriesByDate(entries);
    const EntryRefs noEntries;
    std::vector<DayCredit> credits;
    credits.reserve(dates.size());
    Json dailyCredits = Json::array();
    // 31 is the longest month, so the plan records never need more room.
    Json planByDate = objectWithCapacity(31);
    double schedulePlanHours = 0.0;
    double actualHours = 0.0;
    double planActualDifference = 0.0;
    double studentAbsenceHours = 0.0;
    double substitutionHours = 0.0;
    // Every calendar date gets a credit and a plan record; a date without entries uses the empty
    // list.
    for (const std::string& date : dates) {
        auto found = byDate.find(date);
        const EntryRefs& day = found != byDate.end() ? found->second : noEntries;
        substitutionHours += substitutionHoursForDay(plan, date, day);
        DayCredit credit = computeDayCredit(plan, date, day);
        // Raw figures are summed here and rounded once when stored.
        schedulePlanHours += credit.plannedHoursRaw;
        actualHours += credit.creditedHoursRaw;
        planActualDifference += credit.planActualDifferenceHoursRaw;
        studentAbsenceHours += credit.studentAbsenceHoursRaw;
        dailyCredits.push_back(toJson(credit));
        credits.push_back(std::move(credit));
        planByDate[date] = planDay(plan.slot(date));
    }

    Json byAssignment = applyCategoryCreditAdjustments(buildAssignmentHours(entries), entries, credits);
    // Vertretung is replaced by the substitution sum of the days. Every kind is then rounded to
    // two places and stored through jsonNumber, and a value that is no finite number becomes 0.
    byAssignment["Vertretung"] = substitutionHours;
    for (auto& [kind, hours] : byAssignment.items()) {
        hours = jsonNumber(round2(finiteNumber(hours)));
    }

    // The first accounting date supplies contractHoursPerWeek and workWeekdays, or the month's
    // first date when no date counts for accounting.
    const std::string& referenceDate = accountingDates.empty() ? dates.front() : accountingDates.front();
    Json hoursVariants = Json::array();
    Json weekdayVariants = Json::array();
    std::vector<double> seenHours;
    std::vector<std::vector<int>> seenWeekdays;
    const double contractTarget = contractTargetHours(state, accountingDates);
    for (const std::string& date : accountingDates) {
        double weekly = round2(contractHoursForDate(state, date));
        // Weekly hours are compared after round2, so values that round alike count as one variant;
        // variants keep the order of their first appearance.
        if (std::find(seenHours.begin(), seenHours.end(), weekly) == seenHours.end()) {
            seenHours.push_back(weekly);
            hoursVariants.push_back(jsonNumber(weekly));
        }
        std::vector<int> weekdays = regularWorkweekDays(state, date);
        if (std::find(seenWeekdays.begin(), seenWeekdays.end(), weekdays) == seenWeekdays.end()) {
            weekdayVariants.push_back(weekdayList(weekdays));
            seenWeekdays.push_back(std::move(weekdays));
        }
    }

    // Planned absence hours go into planHours only, not into targetHours or monthSaldo.
    const double plannedAbsence = plannedAbsenceHoursForMonth(plan, entries);
    const double paidPlus = paidPlusHoursOf(settings);
    const std::vector<std::string> warnings =
        buildWarnings(plan, context.vacationStatus(), meta, dates, entries, today);
    Json absenceDays = toJson(countAbsenceDays(plan, entries));
    const int studentAbsenceDays = countStudentAbsenceDays(entries);
    const int substitutionDays = countValidTimedAssignmentDays(entries, "Vertretung");

    // Room for the 31 members set below, which appear in the output in this order.
    Json result = objectWithCapacity(31);
    result["key"] = std::string(monthKey);
    result["label"] = meta.label + " " + std::to_string(meta.year);
    result["year"] = meta.year;
    result["month"] = meta.month;
    result["dates"] = stringList(dates);
    result["accountingDates"] = stringList(accountingDates);
    result["entries"] = std::move(computed);
    result["dailyCredits"] = std::move(dailyCredits);
    result["planByDate"] = std::move(planByDate);
    result["contractHoursPerWeek"] = jsonNumber(round2(contractHoursForDate(state, referenceDate)));
    result["contractHoursPerWeekVariants"] = std::move(hoursVariants);
    result["workWeekdays"] = weekdayList(regularWorkweekDays(state, referenceDate));
    result["workWeekdayVariants"] = std::move(weekdayVariants);
    result["calculationVersion"] = CURRENT_CALCULATION_VERSION;
    result["contractTargetHours"] = jsonNumber(round2(contractTarget));
    result["schedulePlanHours"] = jsonNumber(round2(schedulePlanHours));
    result["plannedAbsenceHours"] = jsonNumber(round2(plannedAbsence));
    result["planHours"] = jsonNumber(round2(schedulePlanHours + plannedAbsence));
    result["targetHours"] = jsonNumber(round2(contractTarget));
    result["actualHours"] = jsonNumber(round2(actualHours));
    result["paidPlusHours"] = jsonNumber(round2(paidPlus));
    result["monthSaldo"] = jsonNumber(monthSaldoOf(actualHours, contractTarget, paidPlus));
    // closed is true here only when the settings say closed but the snapshot is not usable.
    result["closed"] = isMarkedClosed(settings);
    result["byAssignment"] = std::move(byAssignment);
    result["absenceDays"] = std::move(absenceDays);
    result["studentAbsenceDays"] = studentAbsenceDays;
    result["planActualDifferenceHours"] = jsonNumber(round2(planActualDifference));
    result["studentAbsenceHours"] = jsonNumber(round2(studentAbsenceHours));
    result["substitutionDays"] = substitutionDays;
    result["substitutionHours"] = jsonNumber(round2(substitutionHours));
    result["warnings"] = stringList(warnings);
    return result;
}

MonthBalance monthBalanceOf(const Json& monthResult) {
    MonthBalance balance;
    balance.monthSaldo = finiteNumber(memberOf(monthResult, "monthSaldo"));
    if (isMarkedClosed(monthResult)) {
        // Only a closed result yields a running balance, read with NaN as the fallback when
        // cumulativeSaldo is no finite number.
        balance.frozenRunningBalance = finiteNumber(memberOf(monthResult, "cumulativeSaldo"), NAN);
    }
    return balance;
}

MonthBalance computeMonthBalance(AccountingContext& context, std::string_view monthKey) {
    if (const Json* snapshot = usableSnapshot(context.state(), monthKey)) {
        // computeMonth gives the snapshot marked closed.
        MonthBalance balance;
        balance.monthSaldo = finiteNumber(memberOf(*snapshot, "monthSaldo"));
        // The snapshot passed the closed test in usableSnapshot, so its cumulativeSaldo is read as
        // monthBalanceOf reads that of a closed result.
        balance.frozenRunningBalance = finiteNumber(memberOf(*snapshot, "cumulativeSaldo"), NAN);
        return balance;
    }
    DayPlanCache& plan = context.plan();
    const ComputedMonth month = computeMonthEntries(context, monthKey);
    const std::unordered_map<std::string, EntryRefs> byDate = entriesByDate(entryRefs(month.entries));
    const EntryRefs noEntries;
    double actualHours = 0.0;
    // Only the credited hours are needed here: no warnings, variants or plan records are built.
    for (const std::string& date : month.dates) {
        auto found = byDate.find(date);
        actualHours +=
            computeDayCredit(plan, date, found != byDate.end() ? found->second : noEntries).creditedHoursRaw;
    }
    const double contractTarget = contractTargetHours(context.state(), plan.accountingDates(month.meta));
    const double paidPlus = paidPlusHoursOf(memberOf(memberOf(context.state(), "monthSettings"), monthKey));
    // As the result stores it: a figure that is no finite number is stored as 0.
    MonthBalance balance;
    balance.monthSaldo = finiteNumber(jsonNumber(monthSaldoOf(actualHours, contractTarget, paidPlus)));
    return balance;
}

Json computeMonth(AccountingContext& context, std::string_view monthKey, std::string_view today) {
    if (const Json* snapshot = usableSnapshot(context.state(), monthKey)) {
        // Nothing is recomputed: the snapshot keeps its own version, warnings and balance.
        Json frozen = *snapshot;
        // The copy is marked closed whether or not the snapshot carries the flag itself.
        frozen["closed"] = true;
        return frozen;
    }
    return computeLiveMonth(context, monthKey, today);
}

Json computeMonth(const Json& state, std::string_view monthKey, std::string_view today) {
    // A one-off context, so no cache is shared with other months.
    AccountingContext context(state);
    return computeMonth(context, monthKey, today);
}

} // namespace taktwerk
