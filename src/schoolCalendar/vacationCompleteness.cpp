/*
 * Groups vacation days into blocks and tests whether a school year has a qualifying block for each
 * vacation group. vacationBlocks merges listed dates into runs, and normalizeBlock turns explicit
 * start and end pairs into blocks. vacationCompletenessForSchoolYear pools both kinds, then checks
 * each group against its window through hasVacationBlock. toJson turns the result into a record.
 */
#include "schoolCalendar/vacationCompleteness.h"

#include "calculations/dateSet.h"
#include "calculations/dates.h"
#include "calculations/recordAccess.h"

namespace taktwerk {

namespace {

// A gap of 4 days, such as Thursday to the following Monday, starts a new block.
constexpr int MAX_BLOCK_STEP_DAYS = 3; // a Friday and the next Monday stay one block

// The window of a group in school year Y as month-day texts and year offsets, and
// the group's extra condition.
struct GroupWindow {
    int startOffset;
    std::string_view startMonthDay;
    int endOffset;
    std::string_view endMonthDay;
};

// Entries must stay in the order of VACATION_GROUPS, because groupIndex returns a position in that
// array. Offsets are added to the start year: for 2031, christmas runs from 2031-12-01 to
// 2032-01-15.
constexpr std::array<GroupWindow, VACATION_GROUPS.size()> GROUP_WINDOWS{{
    {0, "08-01", 0, "08-31"}, // summerStart
    {0, "09-01", 0, "11-30"}, // autumn
    {0, "12-01", 1, "01-15"}, // christmas
    {1, "01-16", 1, "02-28"}, // winter
    {1, "03-01", 1, "04-30"}, // easter
    {1, "06-01", 1, "08-31"}, // summerEnd
}};

std::string dateIn(int year, std::string_view monthDay) {
    return std::to_string(year) + "-" + std::string(monthDay);
}

// The ISO texts compare like dates. A summerStart block must begin by August 20 of the start year,
// and a summerEnd block must reach July 15 of the next year.
bool meetsExtraCondition(std::string_view key, int startYear, const VacationBlock& block) {
    if (key == "summerStart") {
        return block.start <= dateIn(startYear, "08-20");
    }
    if (key == "summerEnd") {
        return block.end >= dateIn(startYear + 1, "07-15");
    }
    return true;
}

std::size_t groupIndex(const VacationGroup& group) {
    for (std::size_t i = 0; i < VACATION_GROUPS.size(); ++i) {
        if (VACATION_GROUPS[i].key == group.key) {
            return i;
        }
    }
    // A group whose key is not in VACATION_GROUPS gets the first window.
    return 0;
}

} // namespace

std::vector<VacationBlock> vacationBlocks(const std::vector<std::string>& dates) {
    std::vector<VacationBlock> blocks;
    std::optional<std::chrono::sys_days> last;
    DateSet distinct(dates);
    // Each parsed day is dereferenced unchecked, so this relies on the set yielding only valid
    // dates in ascending order, as the header states.
    for (const std::string& date : distinct.dates()) {
        auto day = parseIsoDate(date);
        // 2031-10-17 (Friday) and 2031-10-20 (Monday) differ by 3, so they share a block. dayCount
        // counts listed dates, so that block has 2 days, not 4.
        if (!last || (*day - *last).count() > MAX_BLOCK_STEP_DAYS) {
            blocks.push_back({date, date, 0});
        }
        blocks.back().end = date;
        blocks.back().dayCount += 1;
        last = day;
    }
    return blocks;
}

std::optional<VacationBlock> normalizeBlock(std::string_view start, std::string_view end) {
    auto first = parseIsoDate(start);
    auto last = parseIsoDate(end);
    if (!first || !last || *last < *first) {
        return std::nullopt;
    }
    // The count is inclusive: 2031-10-13 to 2031-10-24 gives 11 + 1 = 12 days.
    return VacationBlock{std::string(start), std::string(end),
                         static_cast<int>((*last - *first).count()) + 1};
}

std::optional<VacationBlock> normalizeBlock(const Json& block) {
    return normalizeBlock(textMember(block, "start"), textMember(block, "end"));
}

Json toJson(const VacationCompleteness& completeness) {
    Json record = Json::object();
    record["complete"] = completeness.complete;
    record["missingGroups"] = completeness.missingGroups;
    Json groups = Json::object();
    for (const auto& [key, present] : completeness.groups) {
        groups[key] = present;
    }
    record["groups"] = std::move(groups);
    return record;
}

bool hasVacationBlock(const VacationGroup& group, int startYear, const std::vector<VacationBlock>& blocks) {
    const GroupWindow& window = GROUP_WINDOWS[groupIndex(group)];
    std::string windowStart = dateIn(startYear + window.startOffset, window.startMonthDay);
    std::string windowEnd = dateIn(startYear + window.endOffset, window.endMonthDay);
    for (const VacationBlock& block : blocks) {
        // Blocks are not clipped to the window: an event block from July into
        // August counts with its full length.
        if (block.end >= windowStart && block.start <= windowEnd && block.dayCount >= group.minDays &&
            meetsExtraCondition(group.key, startYear, block)) {
            return true;
        }
    }
    return false;
}

VacationCompleteness vacationCompletenessForSchoolYear(int startYear, const std::vector<std::string>& dates,
                                                       const std::vector<VacationBlock>& eventBlocks) {
    std::vector<VacationBlock> blocks = vacationBlocks(dates);
    // Event blocks are rebuilt from start and end, so the dayCount passed in is ignored and
    // invalid blocks are dropped.
    for (const VacationBlock& block : eventBlocks) {
        if (auto valid = normalizeBlock(block.start, block.end)) {
            blocks.push_back(*valid);
        }
    }
    VacationCompleteness result;
    for (const VacationGroup& group : VACATION_GROUPS) {
        bool present = hasVacationBlock(group, startYear, blocks);
        result.groups.emplace_back(std::string(group.key), present);
        if (!present) {
            result.missingGroups.emplace_back(group.label);
        }
    }
    // The year is complete only when no group is missing.
    result.complete = result.missingGroups.empty();
    return result;
}

} // namespace taktwerk
