/*
 * Applies the statutory break day by day. applyAutomaticDailyBreaks groups entry positions by date
 * and calls applyDayRule once per date. applyDayRule sorts the date's breakable entries, joins
 * them into phases at gaps under 15 minutes, and computes the break both for the whole day and for
 * each phase. It then deducts minutes from the entries latest first and writes `pauseMinutes`,
 * `hours` and `dayBreak` back into the moved or copied list. legalBreakMinutes supplies the
 * statutory minutes for a length; this code decides which lengths it is applied to and where the
 * deduction lands.
 */
#include "calculations/dailyBreaks.h"

#include "calculations/assignmentCategories.h"
#include "calculations/jsonNumber.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/timeOfDay.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace taktwerk {

namespace {

// A gap of exactly 15 minutes already starts a new phase, because the test below is `>=`; a gap of
// 14 minutes stays inside the phase.
constexpr int PHASE_GAP_MINUTES = 15;

struct BreakableItem {
    std::size_t index = 0; // position in the output list
    int start = 0;
    int end = 0;
    // The most this entry can give up; a deduction never exceeds it.
    int grossMinutes = 0;
    // Minutes already deducted from this entry; both spreading passes add to it.
    int assigned = 0;
};

struct Phase {
    int start = 0;
    int end = 0;
    // Indexes into the sorted item list, not into the entries.
    std::vector<std::size_t> items; // positions in the sorted breakable list
};

// Spreads the minutes over the given items, last one first; each item takes at most
// its gross minutes less what it already holds. Returns the minutes placed.
int spreadBackwards(std::vector<BreakableItem>& items, const std::vector<std::size_t>& order, int minutes) {
    int placed = 0;
    for (auto it = order.rbegin(); it != order.rend() && minutes > 0; ++it) {
        BreakableItem& item = items[*it];
        // Example: for 30 minutes over two items where the last one has 20 gross minutes, the last
        // takes 20 and the one before takes the remaining 10.
        int take = std::min(minutes, std::max(0, item.grossMinutes - item.assigned));
        item.assigned += take;
        minutes -= take;
        placed += take;
    }
    return placed;
}

void applyDayRule(Json& entries, const std::vector<std::size_t>& dayIndexes) {
    std::vector<BreakableItem> items;
    for (std::size_t index : dayIndexes) {
        const Json& entry = entries[index];
        if (!isBreakableWorkEntry(entry)) {
            continue;
        }
        BreakableItem item;
        item.index = index;
        // A time that does not parse counts as minute 0.
        item.start = timeToMinutes(memberOf(entry, "from")).value_or(0);
        item.end = timeToMinutes(memberOf(entry, "to")).value_or(0);
        // Fractional gross minutes are truncated toward zero.
        item.grossMinutes = static_cast<int>(finiteNumber(memberOf(entry, "grossMinutes")));
        items.push_back(item);
    }
    if (items.empty()) {
        return;
    }
    // Ties on start are broken by end; the stable sort keeps list order for identical ranges.
    std::stable_sort(items.begin(), items.end(), [](const BreakableItem& left, const BreakableItem& right) {
        return left.start != right.start ? left.start < right.start : left.end < right.end;
    });

    std::vector<Phase> phases;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The gap is measured from the furthest end in the phase so far. An entry nested inside an
        // earlier long one, or one overlapping it (a negative gap), therefore joins that phase.
        if (phases.empty() || items[i].start - phases.back().end >= PHASE_GAP_MINUTES) {
            phases.push_back({items[i].start, items[i].end, {i}});
        } else {
            phases.back().end = std::max(phases.back().end, items[i].end);
            phases.back().items.push_back(i);
        }
    }

    int worked = 0;   // short gaps inside a phase count as worked time
    // Only gaps of 15 minutes or more land here, since shorter ones merged phases above.
    int existing = 0; // gaps between phases
    // The sum of each phase's own statutory break.
    int timing = 0;
    for (std::size_t p = 0; p < phases.size(); ++p) {
        worked += phases[p].end - phases[p].start;
        timing += legalBreakMinutes(phases[p].end - phases[p].start);
        if (p > 0) {
            existing += phases[p].start - phases[p - 1].end;
        }
    }
    // The day's requirement uses worked time without the gaps between phases.
    int required = legalBreakMinutes(worked);
    int deficit = std::max(0, required - existing);
    // In the header's second example, the gap covers 20 of the 45 required minutes, so the deficit
    // is 25.
    int automatic = std::max(deficit, timing);

    int assignedInPhases = 0;
    for (const Phase& phase : phases) {
        // The first pass keeps each phase's own break inside that phase, starting from its latest
        // entry.
        assignedInPhases += spreadBackwards(items, phase.items, legalBreakMinutes(phase.end - phase.start));
    }
    // The second pass spreads what is still missing over all of the day's items, latest first. In
    // the header's first example, the single 420-minute phase already placed 30 minutes in the
    // 12:05-14:00 entry, so the remainder is 0.
    std::vector<std::size_t> all(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        all[i] = i;
    }
    // Minutes that no entry can hold are dropped rather than carried to other days.
    spreadBackwards(items, all, std::max(0, automatic - assignedInPhases));

    // One record is shared by every entry of the date, including entries that are not breakable.
    Json dayBreak = objectWithCapacity(5);
    appendNewMember(dayBreak, "grossMinutes", worked);
    appendNewMember(dayBreak, "requiredBreakMinutes", required);
    appendNewMember(dayBreak, "existingBreakMinutes", existing);
    appendNewMember(dayBreak, "automaticBreakMinutes", automatic);
    appendNewMember(dayBreak, "timingBreakMinutes", timing);
    for (std::size_t index : dayIndexes) {
        // Entries that are not objects are left untouched.
        if (entries[index].is_object()) {
            entries[index]["dayBreak"] = dayBreak;
        }
    }
    for (const BreakableItem& item : items) {
        Json& entry = entries[item.index];
        entry["pauseMinutes"] = item.assigned;
        // For example, 115 gross minutes with 30 deducted gives 85/60 hours.
        entry["hours"] = jsonNumber(std::max(0, item.grossMinutes - item.assigned) / 60.0);
    }
}

} // namespace

bool isBreakableWorkEntry(const Json& entry) {
    const Json& excluded = memberOf(entry, "excludedFromAccounting");
    // Only a real boolean true excludes an entry; other values do not.
    if (excluded.is_boolean() && excluded.get<bool>()) {
        return false;
    }
    std::string_view assignment = textMember(entry, "assignment");
    // School assistance with valid `scheduleHours` is left to the timetable and gets no deduction
    // here.
    if (assignment == "Schulassistenz" && isValidScheduleHours(memberOf(entry, "scheduleHours"))) {
        return false;
    }
    if (textMember(entry, "from").empty() || textMember(entry, "to").empty() ||
        finiteNumber(memberOf(entry, "grossMinutes")) <= 0) {
        return false;
    }
    return !isAbsenceAssignment(assignment) && !isStudentAbsenceAssignment(assignment) &&
           !isNoAutomaticBreakAssignment(assignment) && !isSickAssignment(assignment);
}

Json applyAutomaticDailyBreaks(const Json& computedEntries) {
    // Copies the list and hands the copy to the overload that takes ownership.
    return applyAutomaticDailyBreaks(Json(computedEntries));
}

Json applyAutomaticDailyBreaks(Json&& computedEntries) {
    // Input that is not an array yields an empty array.
    Json entries = computedEntries.is_array() ? std::move(computedEntries) : Json::array();
    // Dates in the order of their first entry; each date's entries in list order.
    std::vector<std::vector<std::size_t>*> dateOrder;
    // Pointers to the vectors stored in this map stay valid through rehashing, which is why
    // dateOrder and lastDay may hold them.
    std::unordered_map<std::string, std::vector<std::size_t>> byDate;
    // Views the date text inside `entries`, which stays unchanged while the groups are built.
    std::string_view lastDate;
    std::vector<std::size_t>* lastDay = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string_view date = textMember(entries[i], "date");
        // Entries of one date usually follow each other: no look-up for those.
        if (lastDay != nullptr && date == lastDate) {
            lastDay->push_back(i);
            continue;
        }
        // Equal date texts share one group wherever they stand: for dates A, B, A, group A holds
        // [0, 2] and is processed before B.
        auto [found, inserted] = byDate.try_emplace(std::string(date));
        if (inserted) {
            dateOrder.push_back(&found->second);
        }
        found->second.push_back(i);
        lastDate = date;
        lastDay = &found->second;
    }
    // Each call touches only the indexes of its own date, so the order between dates does not
    // change the results.
    for (const std::vector<std::size_t>* dayIndexes : dateOrder) {
        applyDayRule(entries, *dayIndexes);
    }
    return entries;
}

} // namespace taktwerk
