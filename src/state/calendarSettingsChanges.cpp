/*
 * Applies calendar settings changes to a record and keeps the derived lists in step. When enabled
 * years change and the current year stays enabled, changeEnabledSchoolYears recomputes the lists
 * directly. When the current year drops out, it skips that recompute and moves the record to the
 * lowest enabled year through restoreSchoolYear. Storing and removing imports always end with
 * refreshCalendarLists.
 */
#include "state/calendarSettingsChanges.h"

#include "calculations/recordAccess.h"
#include "schoolCalendar/vacationImports.h"
#include "state/calendarLists.h"
#include "state/schoolYearArchive.h"

#include <algorithm>

namespace taktwerk {

namespace {

Json yearList(const std::vector<int>& years) {
    Json list = Json::array();
    for (int year : years) {
        list.push_back(year);
    }
    return list;
}

// Each block becomes an object with start, end and dayCount, the shape stored under an import's
// blocks.
Json eventBlocks(const std::vector<VacationBlock>& blocks) {
    Json list = Json::array();
    for (const VacationBlock& block : blocks) {
        list.push_back(Json{{"start", block.start}, {"end", block.end}, {"dayCount", block.dayCount}});
    }
    return list;
}

} // namespace

bool changeEnabledSchoolYears(Json& state, const std::vector<int>& tickedYears, std::string_view today) {
    const int current = schoolYearStartOf(state);
    // Remembering comes before any change, so the archive holds the current year as it still is.
    rememberSchoolYear(state, current);
    Json enabled = enabledSchoolYearsJson(yearList(tickedYears));
    state["enabledSchoolYears"] = enabled;
    // Json(current) compares as an integer against the normalised year entries.
    if (std::find(enabled.begin(), enabled.end(), Json(current)) != enabled.end()) {
        refreshCalendarLists(state);
        return false;
    }
    // front() is the lowest year because the normalised list is ascending and never empty. When no
    // ticked year survives normalisation, it falls back to [2026].
    const int lowest = enabled.front().get<int>();
    state["schoolYearStart"] = lowest;
    // schoolYearStart is already the new year when the restore runs; the restore receives both the
    // new year and the year just left.
    restoreSchoolYear(state, lowest, current, today);
    return true;
}

void storeVacationImports(Json& state, const std::vector<YearCalendar>& usable,
                          const std::vector<int>& keptYears, std::string_view fileName,
                          std::string_view importedAt) {
    std::vector<int> years;
    for (const YearCalendar& calendar : usable) {
        years.push_back(calendar.year);
    }
    // Existing enabled years are kept and the imported ones appended. Normalising then sorts the
    // list, removes repeats and drops years outside the supported range, so an out-of-range import
    // stays disabled.
    Json enabled = memberOf(state, "enabledSchoolYears");
    if (!enabled.is_array()) {
        enabled = Json::array();
    }
    for (int year : years) {
        enabled.push_back(year);
    }
    state["enabledSchoolYears"] = enabledSchoolYearsJson(enabled);

    Json imports = memberOf(state, "vacationCalendarImports");
    if (!imports.is_object()) {
        imports = Json::object();
    }
    for (const YearCalendar& calendar : usable) {
        // A kept year keeps its earlier import untouched, although it was still enabled above.
        if (std::find(keptYears.begin(), keptYears.end(), calendar.year) != keptYears.end()) {
            continue;
        }
        // The key is the year as a decimal string; if a year appears twice in usable, the later
        // calendar overwrites the earlier.
        imports[std::to_string(calendar.year)] = Json{{"fileName", fileName},
                                                      {"importedAt", importedAt},
                                                      {"complete", true},
                                                      {"missingGroups", Json::array()},
                                                      {"blocks", eventBlocks(calendar.blocks)},
                                                      {"dates", calendar.dates}};
    }
    // The imports are normalised before the refresh so that the lists are built from the stored
    // form.
    state["vacationCalendarImports"] = normalizeVacationCalendarImports(imports);
    refreshCalendarLists(state);
}

bool removeVacationImport(Json& state, int year) {
    const auto imports = state.find("vacationCalendarImports");
    // The short-circuit order matters: erase runs only on an existing object member. It returns
    // the number removed, so 0 means there was no import and nothing is recomputed.
    if (imports == state.end() || !imports->is_object() || imports->erase(std::to_string(year)) == 0) {
        return false;
    }
    refreshCalendarLists(state);
    return true;
}

} // namespace taktwerk
