#include "calculations/overview.h"

#include "calculations/catalogues.h"
#include "calculations/jsonNumber.h"
#include "calculations/month.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"

#include <cmath>

namespace taktwerk {

Json computeOverview(AccountingContext& context, std::string_view today) {
    double running = finiteNumber(memberOf(memberOf(context.state(), "profile"), "openingBalance"));
    double studentAbsenceDays = 0.0;
    double substitutionDays = 0.0;
    double substitutionHours = 0.0;
    Json rows = Json::array();
    for (const MonthRow& month : MONTH_SEQUENCE) {
        Json row = computeMonth(context, month.key, today);
        const Json& closed = memberOf(row, "closed");
        const double frozen = finiteNumber(memberOf(row, "cumulativeSaldo"), NAN);
        if (closed.is_boolean() && closed.get<bool>() && std::isfinite(frozen)) {
            // A closed month's frozen balance is the starting point for every later month.
            running = frozen;
        } else {
            running += finiteNumber(memberOf(row, "monthSaldo"));
        }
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

Json computeOverview(const Json& state, std::string_view today) {
    AccountingContext context(state);
    return computeOverview(context, today);
}

} // namespace taktwerk
