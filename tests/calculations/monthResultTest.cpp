#include "../fixtures/schoolYearFixture.h"
#include "calculations/calculationVersion.h"
#include "calculations/catalogues.h"
#include "calculations/month.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using namespace taktwerk::fixture;

namespace {

constexpr const char* TODAY = "2027-09-30";

} // namespace

TEST(MonthResult, ContractTargetsOfSchoolYear2026) {
    const Json state = schoolYear2026();
    struct Case {
        const char* key;
        double target;
        std::size_t accountingDates;
        const char* firstAccountingDate;
    };
    for (const Case& testCase :
         {Case{"august", 70.2, 13, "2026-08-13"}, Case{"september", 118.8, 22, "2026-09-01"},
          Case{"oktober", 118.8, 22, "2026-10-01"}}) {
        Json month = computeMonth(state, testCase.key, TODAY);
        EXPECT_DOUBLE_EQ(month["contractTargetHours"].get<double>(), testCase.target) << testCase.key;
        EXPECT_DOUBLE_EQ(month["targetHours"].get<double>(), testCase.target) << testCase.key;
        EXPECT_DOUBLE_EQ(month["actualHours"].get<double>(), 0.0) << testCase.key;
        EXPECT_DOUBLE_EQ(month["monthSaldo"].get<double>(), -testCase.target) << testCase.key;
        ASSERT_EQ(month["accountingDates"].size(), testCase.accountingDates) << testCase.key;
        EXPECT_EQ(month["accountingDates"][0], testCase.firstAccountingDate) << testCase.key;
    }
}

TEST(MonthResult, MembersInTheDocumentedOrder) {
    Json month = computeMonth(schoolYear2026(), "august2", TODAY);
    std::vector<std::string> keys;
    for (auto it = month.begin(); it != month.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "key",
                        "label",
                        "year",
                        "month",
                        "dates",
                        "accountingDates",
                        "entries",
                        "dailyCredits",
                        "planByDate",
                        "contractHoursPerWeek",
                        "contractHoursPerWeekVariants",
                        "workWeekdays",
                        "workWeekdayVariants",
                        "calculationVersion",
                        "contractTargetHours",
                        "schedulePlanHours",
                        "plannedAbsenceHours",
                        "planHours",
                        "targetHours",
                        "actualHours",
                        "paidPlusHours",
                        "monthSaldo",
                        "closed",
                        "byAssignment",
                        "absenceDays",
                        "studentAbsenceDays",
                        "planActualDifferenceHours",
                        "studentAbsenceHours",
                        "substitutionDays",
                        "substitutionHours",
                        "warnings",
                    }));
    EXPECT_EQ(month["label"], "August 2027");
    EXPECT_EQ(month["calculationVersion"], CURRENT_CALCULATION_VERSION);
    EXPECT_EQ(month["dates"].size(), 31u);
    EXPECT_EQ(month["dailyCredits"].size(), 31u);
    EXPECT_EQ(month["planByDate"].size(), 31u);
    EXPECT_EQ(month["byAssignment"].size(), ASSIGNMENTS.size());
    // Accounting ends with the summer vacation on 2027-08-18.
    EXPECT_EQ(month["accountingDates"].back(), "2027-08-18");
}
