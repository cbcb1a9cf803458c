/*
 * Repairs the stored per-year vacation imports. Each key must name an in-range year without a
 * built-in calendar; its blocks and dates are then rebuilt, the completeness test is rerun and a
 * fresh record is written. Blocks, when any survive, take precedence over stored dates. Imports
 * left without a date in the school-year window are dropped.
 */
#include "schoolCalendar/vacationImports.h"

#include "calculations/dates.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/vacationCalendarLookup.h"
#include "schoolCalendar/schoolYears.h"
#include "schoolCalendar/vacationCompleteness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace taktwerk {

namespace {

constexpr std::string_view DEFAULT_FILE_NAME = "Ferienkalender.ics";

// The start year of a stored key when it may hold an import (2026-2040, not built in).
std::optional<int> importYearOfKey(const std::string& key) {
    // The key text is read as a number, so unreadable text gives NaN and is refused by the isnan
    // test.
    double value = finiteNumber(Json(key), std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(value) || value != std::floor(value) || value < MIN_SCHOOL_YEAR ||
        value > MAX_SCHOOL_YEAR) {
        return std::nullopt;
    }
    int year = static_cast<int>(value);
    // Built-in years take their vacations from the built-in calendar, so a stored import under
    // such a key is discarded.
    if (hasBuiltInVacationCalendar(year)) {
        return std::nullopt;
    }
    return year;
}

// The stored blocks that are valid and reach into Y-07-01 .. (Y+1)-08-31, recomputed
// and sorted by start, then end.
std::vector<VacationBlock> normalizeStoredBlocks(const Json& blocks, int year) {
    // The range starts in July, a month before the date window, so a block from July into August
    // is kept at full length. This matches hasVacationBlock, which does not clip blocks.
    std::string rangeStart = std::to_string(year) + "-07-01";
    std::string rangeEnd = std::to_string(year + 1) + "-08-31";
    std::vector<VacationBlock> result;
    if (!blocks.is_array()) {
        return result;
    }
    for (const Json& stored : blocks) {
        auto block = normalizeBlock(stored);
        if (block && block->end >= rangeStart && block->start <= rangeEnd) {
            result.push_back(*block);
        }
    }
    // Sorting by start, then end, makes the stored order independent of the order in the stored
    // import.
    std::sort(result.begin(), result.end(), [](const VacationBlock& a, const VacationBlock& b) {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    return result;
}

// The days of the blocks inside the school-year window.
std::vector<std::string> daysOfBlocks(const std::vector<VacationBlock>& blocks,
                                      const std::string& windowStart, const std::string& windowEnd) {
    std::vector<std::string> dates;
    // Both bounds are built by the caller from a checked year, and the block dates were validated
    // by normalizeBlock, so the dereferences below rely on that.
    auto first = *parseIsoDate(windowStart);
    auto last = *parseIsoDate(windowEnd);
    for (const VacationBlock& block : blocks) {
        // Clip first, so that a block of many years costs no more than the window.
        auto from = std::max(*parseIsoDate(block.start), first);
        auto to = std::min(*parseIsoDate(block.end), last);
        // A block entirely outside the window gives from after to, and adds no day. A block from
        // 2031-07-20 to 2031-08-05 with the window from 2031-08-01 adds five dates.
        for (auto day = from; day <= to; day += std::chrono::days{1}) {
            dates.push_back(toIsoDate(day));
        }
    }
    return dates;
}

} // namespace

Json normalizeVacationCalendarImports(const Json& imports) {
    Json result = Json::object();
    if (!imports.is_object()) {
        return result;
    }
    for (const auto& [key, stored] : imports.items()) {
        auto year = importYearOfKey(key);
        if (!year) {
            continue;
        }
        std::string yearKey = std::to_string(*year);
        if (result.contains(yearKey)) {
            continue; // a second spelling of the same year ("2031.0") does not replace the first
        }
        std::string windowStart = yearKey + "-08-01";
        std::string windowEnd = std::to_string(*year + 1) + "-08-31";
        std::vector<VacationBlock> blocks = normalizeStoredBlocks(memberOf(stored, "blocks"), *year);
        std::vector<std::string> candidates;
        // Stored dates are read only when no valid block remains.
        if (!blocks.empty()) {
            candidates = daysOfBlocks(blocks, windowStart, windowEnd);
        } else {
            for (const Json& value : listMember(stored, "dates")) {
                if (value.is_string()) {
                    candidates.push_back(value.get<std::string>());
                }
            }
        }
        std::vector<std::string> dates;
        for (std::string& date : candidates) {
            // Block days and stored dates pass the same filter, and ISO texts compare like dates
            // for the window test.
            if (isValidIsoDate(date) && date >= windowStart && date <= windowEnd) {
                dates.push_back(std::move(date));
            }
        }
        std::sort(dates.begin(), dates.end());
        // Overlapping blocks yield the same day twice, so duplicates are removed after sorting.
        dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
        if (dates.empty()) {
            continue;
        }
        // The blocks go in both as days and as event blocks, so a block's full unclipped length
        // counts toward a group's minimum.
        VacationCompleteness completeness = vacationCompletenessForSchoolYear(*year, dates, blocks);
        std::string_view fileName = textMember(stored, "fileName");
        Json record = Json::object();
        // An empty or missing file name falls back to the default name.
        record["fileName"] = fileName.empty() ? DEFAULT_FILE_NAME : fileName;
        record["importedAt"] = textMember(stored, "importedAt");
        record["complete"] = completeness.complete;
        record["missingGroups"] = completeness.missingGroups;
        Json storedBlocks = Json::array();
        for (const VacationBlock& block : blocks) {
            storedBlocks.push_back(
                {{"start", block.start}, {"end", block.end}, {"dayCount", block.dayCount}});
        }
        record["blocks"] = std::move(storedBlocks);
        record["dates"] = dates;
        result[yearKey] = std::move(record);
    }
    return result;
}

} // namespace taktwerk
