// Vacation blocks and the completeness test: a school year's calendar is complete
// when it holds all six vacation groups (summer start, autumn, Christmas, winter,
// Easter, summer end), each by a long enough block in its window.
#pragma once

#include "calculations/json.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// A run of vacation days taken as one vacation.
struct VacationBlock {
    std::string start;
    std::string end;
    int dayCount = 0;
    bool operator==(const VacationBlock&) const = default;
};

struct VacationGroup {
    std::string_view key;
    std::string_view label;
    int minDays;
};

// The six groups in test order (the order of missingGroups).
inline constexpr std::array<VacationGroup, 6> VACATION_GROUPS{{
    {"summerStart", "Sommerferien zum Schuljahresbeginn", 4},
    {"autumn", "Herbstferien", 10},
    {"christmas", "Weihnachtsferien", 8},
    {"winter", "Halbjahres-/Winterferien", 1},
    {"easter", "Osterferien", 10},
    {"summerEnd", "Sommerferien zum Schuljahresende", 25},
}};

// Date blocks: valid dates, distinct, ascending, cut where the next date lies more
// than 3 days after the block's last date; dayCount = number of listed dates.
std::vector<VacationBlock> vacationBlocks(const std::vector<std::string>& dates);

// An event block from an explicit start and end (dayCount = days inclusive); nothing
// when either is no valid date or the end lies before the start.
std::optional<VacationBlock> normalizeBlock(std::string_view start, std::string_view end);
std::optional<VacationBlock> normalizeBlock(const Json& block); // reads `start`, `end`

struct VacationCompleteness {
    bool complete = false;
    std::vector<std::string> missingGroups;           // labels, in group order
    std::vector<std::pair<std::string, bool>> groups; // key -> present, in group order
};

// Members complete, missingGroups, groups (object key -> bool).
Json toJson(const VacationCompleteness& completeness);

// True when a block of either list overlaps the group's window for school year Y,
// has at least minDays days and meets the group's extra condition.
bool hasVacationBlock(const VacationGroup& group, int startYear, const std::vector<VacationBlock>& blocks);

// The completeness test for school year Y over the dates' blocks and the given
// event blocks (invalid ones dropped).
VacationCompleteness vacationCompletenessForSchoolYear(int startYear, const std::vector<std::string>& dates,
                                                       const std::vector<VacationBlock>& eventBlocks = {});

} // namespace taktwerk
