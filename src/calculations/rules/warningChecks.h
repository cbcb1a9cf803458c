// The groups of month checks and the text helpers they share. Each group appends
// its warnings to the list in the order of the catalogue.
#pragma once

#include "calculations/dayPlanCache.h"
#include "calculations/entries.h"
#include "calculations/rules/vacationRules.h"
#include "calculations/schoolYearMonths.h"

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

struct MonthCheckInput {
    DayPlanCache& plan;
    const VacationRuleStatus& vacationStatus;
    const MonthMeta& month;
    const std::vector<std::string>& dates; // every date of the month, ascending
    const EntryRefs& entries;              // computed entries, date order
    std::string_view today;
};

using Warnings = std::vector<std::string>;

void appendConfigurationWarnings(const MonthCheckInput& input, Warnings& warnings);
void appendPlanDayWarnings(const MonthCheckInput& input, Warnings& warnings);
void appendEntryWarnings(const MonthCheckInput& input, Warnings& warnings);
void appendDayEntryWarnings(const MonthCheckInput& input, Warnings& warnings);
void appendLeaveWarnings(const MonthCheckInput& input, Warnings& warnings);

// The period's `label` when it is not empty, else the fallback.
std::string periodLabel(const Json& period, std::string_view fallback);

// Texts joined by " / ".
std::string joinNames(const std::vector<std::string>& names);

// An integer without separators, any other number in its shortest decimal form
// with a decimal point (27.5).
std::string warningNumberText(double value);

// True when a time member holds anything but nothing or an empty text.
bool isTimeSet(const Json& value);

} // namespace taktwerk
