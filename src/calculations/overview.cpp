#include "calculations/overview.h"

#include "calculations/catalogues.h"
#include "calculations/jsonNumber.h"
#include "calculations/month.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"

#include <cmath>

namespace taktwerk {

namespace {

double openingBalanceOf(const Json& state) {
    return finiteNumber(memberOf(memberOf(state, "profile"), "openingBalance"));
}

// A closed month's frozen running balance is the starting point for every later
// month; any other month adds its balance.
double runningBalanceAfter(double running, const MonthBalance& month) {
    return std::isfinite(month.frozenRunningBalance) ? month.frozenRunningBalance
                                                     : running + month.monthSaldo;
}

} // namespace

Json computeOverview(AccountingContext& context, std::string_view today) {
    double running = openingBalanceOf(context.state());
    double studentAbsenceDays = 0.0;
    double substitutionDays = 0.0;
    double substitutionHours = 0.0;
    Json rows = Json::array();
    for (const MonthRow& month : MONTH_SEQUENCE) {
        Json row = computeMonth(context, month.key, today);
        running = runningBalanceAfter(running, monthBalanceOf(row));
        studentAbsenceDays += finiteNumber(memberOf(row, "studentAbsenceDays"));
        substitutionDays += finiteNumber(memberOf(row, "substitutionDays"));
        substitutionHours += finiteNumber(memberOf(row, "substitutionHours"));
        // Room for the four running totals, so that adding them does not copy the row.
        reserveMembers(row, 4);
        row["cumulativeSaldo"] = jsonNumber(round2(running));
        row["cumulativeStudentAbsenceDays"] = jsonNumber(studentAbsenceDays);
        row["cumulativeSubstitutionDays"] = jsonNumber(substitutionDays);
        row["cumulativeSubstitutionHours"] = jsonNumber(round2(substitutionHours));
        rows.push_back(std::move(row));
    }
    return rows;
}

double computeLastRunningBalance(AccountingContext& context) {
    double running = openingBalanceOf(context.state());
    for (const MonthRow& month : MONTH_SEQUENCE) {
        running = runningBalanceAfter(running, computeMonthBalance(context, month.key));
    }
    // As the row stores it (jsonNumber), read back as a finite number.
    return finiteNumber(jsonNumber(round2(running)));
}

Json computeOverview(const Json& state, std::string_view today) {
    AccountingContext context(state);
    return computeOverview(context, today);
}

} // namespace taktwerk
