/*
 * Builds a month's hour totals per assignment kind and then trims them so that no day adds more
 * than its credit. buildAssignmentHours groups entries by date and picks, per day, either one
 * dominant entry or all entries. applyCategoryCreditAdjustments takes that map and the day
 * credits, and removes any surplus from the day's timed work entries, latest end first. The two
 * are meant to run in that order, since the adjustment only lowers totals it finds in the map.
 */
#include "calculations/assignmentHours.h"

#include "calculations/assignmentCategories.h"
#include "calculations/catalogues.h"
#include "calculations/entryFacts.h"
#include "calculations/entryGrouping.h"
#include "calculations/jsonNumber.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/timeOfDay.h"

#include <algorithm>
#include <unordered_map>

namespace taktwerk {

namespace {

// A day's class-trip or overnight hours never count for more than 12.
constexpr double CLASS_TRIP_MAX_HOURS = 12.0;
// A surplus of at most 0.005 h (18 seconds) is treated as none, so rounding remainders trigger no
// reduction.
constexpr double EXCESS_TOLERANCE_HOURS = 0.005;

// Assigning through operator[] creates the key when an entry carries a kind not listed in
// ASSIGNMENTS.
void addHours(Json& totals, std::string_view kind, double hours) {
    std::string key(kind);
    totals[key] = jsonNumber(finiteNumber(memberOf(totals, key)) + hours);
}

// The largest hours among the day's entries of the kind, at most 12; nothing when none.
std::optional<double> cappedMaxOf(const EntryRefs& day, std::string_view kind) {
    // Example: class-trip entries of 5 h and 14 h give 14, which is then capped to 12.
    std::optional<double> most;
    for (const Json* entry : day) {
        if (textMember(*entry, "assignment") == kind) {
            most = std::max(most.value_or(0.0), entryHours(*entry));
        }
    }
    if (most) {
        most = std::min(CLASS_TRIP_MAX_HOURS, *most);
    }
    return most;
}

} // namespace

Json buildAssignmentHours(const EntryRefs& monthEntries) {
    Json totals = objectWithCapacity(ASSIGNMENTS.size() + 2);
    // Every known kind starts at 0, so the map is complete even for a month without entries.
    for (std::string_view kind : ASSIGNMENTS) {
        totals[std::string(kind)] = 0;
    }
    for (const auto& [date, day] : groupEntriesByDate(monthEntries)) {
        // Only "Krank" marks a sick day; the own-child kinds do not suppress vacation entries.
        bool sickDay = std::any_of(day.begin(), day.end(),
                                   [](const Json* e) { return textMember(*e, "assignment") == "Krank"; });
        const Json* fullDay = nullptr;
        for (const Json* entry : day) {
            std::string_view assignment = textMember(*entry, "assignment");
            if (!isWorkerFullDayAbsence(assignment)) {
                continue;
            }
            // On a sick day, vacation entries drop out, so sickness is booked even with fewer
            // hours. Example: "Urlaub" 8 h and "Krank" 6 h book 6 h as "Krank". "Regenerationstag"
            // and "Sonderurlaub" still compete.
            if (sickDay && (assignment == "Urlaub" || assignment == "Urlaub flexibel")) {
                continue;
            }
            // Only strictly larger hours replace the current pick, so among equals the entry first
            // in day order wins.
            if (fullDay == nullptr || entryHours(*entry) > entryHours(*fullDay)) {
                fullDay = entry;
            }
        }
        // A full-day absence alone counts for the day; the day's other entries add nothing.
        if (fullDay != nullptr) {
            addHours(totals, textMember(*fullDay, "assignment"), entryHours(*fullDay));
            continue;
        }
        // A class trip is booked before any overnight stay, and only one of the two counts for the
        // day.
        if (std::optional<double> trip = cappedMaxOf(day, "Klassenfahrt")) {
            addHours(totals, "Klassenfahrt", *trip);
            continue;
        }
        if (std::optional<double> overnight = cappedMaxOf(day, "Übernachtung")) {
            addHours(totals, "Übernachtung", *overnight);
            continue;
        }
        // Every entry with a non-empty kind adds its hours, including kinds outside the catalogue.
        for (const Json* entry : day) {
            std::string_view assignment = textMember(*entry, "assignment");
            if (!assignment.empty()) {
                addHours(totals, assignment, entryHours(*entry));
            }
        }
    }
    return totals;
}

Json buildAssignmentHours(const Json& monthEntries) {
    return buildAssignmentHours(entryRefs(monthEntries));
}

Json applyCategoryCreditAdjustments(const Json& assignmentHours, const EntryRefs& monthEntries,
                                    const std::vector<DayCredit>& dayCredits) {
    // A non-object input yields an empty map, so there are no totals to reduce.
    Json totals = assignmentHours.is_object() ? assignmentHours : Json::object();
    std::unordered_map<std::string, double> credited;
    for (const DayCredit& credit : dayCredits) {
        // emplace keeps the first credit when a date appears twice.
        credited.emplace(credit.date, credit.creditedHoursRaw);
    }
    for (const auto& [date, day] : groupEntriesByDate(monthEntries)) {
        double categorised = 0.0;
        for (const Json* entry : day) {
            categorised += entryHours(*entry);
        }
        auto found = credited.find(date);
        // A date without any credit counts as credited 0, so all of its categorised hours are
        // surplus.
        double excess = std::max(0.0, categorised - (found != credited.end() ? found->second : 0.0));
        if (excess <= EXCESS_TOLERANCE_HOURS) {
            continue;
        }
        struct Candidate {
            const Json* entry;
            Interval range;
        };
        std::vector<Candidate> candidates;
        for (const Json* entry : day) {
            std::optional<Interval> range = entryInterval(*entry);
            // Only timed actual-work entries with positive hours can absorb surplus. The three
            // class-trip kinds are never reduced.
            if (!range || !isActualWorkEntry(*entry) ||
                isNoAutomaticBreakAssignment(textMember(*entry, "assignment")) || entryHours(*entry) <= 0) {
                continue;
            }
            candidates.push_back({entry, *range});
        }
        // Sorted by end descending, then by start descending. The stable sort keeps day order for
        // identical ranges.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& left, const Candidate& right) {
                             return left.range.end != right.range.end ? left.range.end > right.range.end
                                                                      : left.range.start > right.range.start;
                         });
        for (const Candidate& candidate : candidates) {
            if (excess <= EXCESS_TOLERANCE_HOURS) {
                break;
            }
            std::string kind(textMember(*candidate.entry, "assignment"));
            double total = finiteNumber(memberOf(totals, kind));
            // The cut is bounded by the remaining surplus, the kind's current total and the
            // entry's own hours, so a total never drops below 0. Example: a surplus of 1.666 h and
            // a "DB" entry of 2 h leave "DB" at 0.333 h.
            double amount = std::min({excess, total, entryHours(*candidate.entry)});
            totals[kind] = jsonNumber(std::max(0.0, total - amount));
            // Surplus still left after all candidates are used is simply not taken back.
            excess -= amount;
        }
    }
    return totals;
}

Json applyCategoryCreditAdjustments(const Json& assignmentHours, const Json& monthEntries,
                                    const std::vector<DayCredit>& dayCredits) {
    return applyCategoryCreditAdjustments(assignmentHours, entryRefs(monthEntries), dayCredits);
}

} // namespace taktwerk
