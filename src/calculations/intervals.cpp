/*
 * Works on minute intervals of one day. Every function first merges its input into sorted,
 * disjoint stretches. It then measures them, sums the gaps of at least LONG_GAP_MINUTES as breaks
 * already taken, cuts blockers out of them, or applies the break-phase rule. The break rule splits
 * the stretches into work phases at long gaps and asks legalBreakMinutes for each phase and for
 * the caller's worked total. It keeps the larger of the summed phase breaks and the part of the
 * daily requirement the long gaps do not cover.
 */
#include "calculations/intervals.h"

#include "calculations/timeOfDay.h"

#include <algorithm>

namespace taktwerk {

namespace {

constexpr int LONG_GAP_MINUTES = 15; // a gap this long or longer counts as a break

} // namespace

Intervals mergeIntervals(const Intervals& intervals) {
    Intervals sorted;
    sorted.reserve(intervals.size());
    for (const Interval& interval : intervals) {
        // Empty or reversed intervals are dropped before sorting, so they can neither add length
        // nor bridge two real stretches.
        if (interval.start < interval.end) {
            sorted.push_back(interval);
        }
    }
    std::sort(sorted.begin(), sorted.end(), [](const Interval& a, const Interval& b) {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    Intervals merged;
    for (const Interval& interval : sorted) {
        // The test uses <=, so touching intervals join too: 480–540 and 540–600 become 480–600
        // with no gap between them.
        if (!merged.empty() && interval.start <= merged.back().end) {
            merged.back().end = std::max(merged.back().end, interval.end);
        } else {
            merged.push_back(interval);
        }
    }
    return merged;
}

int intervalMinutes(const Intervals& intervals) {
    int total = 0;
    for (const Interval& interval : mergeIntervals(intervals)) {
        total += interval.end - interval.start;
    }
    return total;
}

int existingBreakMinutesForIntervals(const Intervals& intervals) {
    Intervals merged = mergeIntervals(intervals);
    int total = 0;
    for (std::size_t i = 1; i < merged.size(); ++i) {
        int gap = merged[i].start - merged[i - 1].end;
        if (gap >= LONG_GAP_MINUTES) {
            total += gap;
        }
    }
    return total;
}

Intervals subtractIntervals(const Intervals& intervals, const Intervals& blockers) {
    Intervals mergedBlockers = mergeIntervals(blockers);
    Intervals result;
    for (const Interval& interval : mergeIntervals(intervals)) {
        Intervals fragments{interval};
        for (const Interval& blocker : mergedBlockers) {
            if (fragments.empty()) {
                break;
            }
            Intervals next;
            for (const Interval& fragment : fragments) {
                // A blocker that only touches a fragment leaves it whole. Otherwise the fragment
                // is replaced by its pieces before and after the blocker; either piece may be
                // absent.
                if (blocker.end <= fragment.start || blocker.start >= fragment.end) {
                    next.push_back(fragment);
                    continue;
                }
                if (blocker.start > fragment.start) {
                    next.push_back({fragment.start, blocker.start});
                }
                if (blocker.end < fragment.end) {
                    next.push_back({blocker.end, fragment.end});
                }
            }
            fragments = std::move(next);
        }
        for (const Interval& fragment : fragments) {
            if (fragment.end > fragment.start) {
                result.push_back(fragment);
            }
        }
    }
    return result;
}

BreakDetails breakDetailsForMergedIntervals(const Intervals& merged, int workedMinutes) {
    BreakDetails details;
    if (!merged.empty()) {
        Interval phase = merged.front();
        for (std::size_t i = 1; i < merged.size(); ++i) {
            int gap = merged[i].start - phase.end;
            if (gap >= LONG_GAP_MINUTES) {
                details.existingBreakMinutes += gap;
                // Example: 480–600, 605–720 and 780–900 form phase 480–720, because the 5-minute
                // gap is bridged, and phase 780–900 after a 60-minute gap. existingBreakMinutes is
                // then 60 and the timing break is legalBreakMinutes(240) plus
                // legalBreakMinutes(120).
                details.timingBreakMinutes += legalBreakMinutes(phase.end - phase.start);
                phase = merged[i];
            } else {
                // A short gap does not interrupt the work phase.
                phase.end = std::max(phase.end, merged[i].end);
            }
        }
        details.timingBreakMinutes += legalBreakMinutes(phase.end - phase.start);
    }
    int required = legalBreakMinutes(workedMinutes);
    // Long gaps count toward the daily requirement, but the result is the larger of what remains
    // and the summed phase breaks. A long gap elsewhere therefore cannot cover a single phase that
    // is itself too long. With no intervals the timing break is 0 and the whole requirement of
    // workedMinutes applies.
    int deficit = std::max(0, required - details.existingBreakMinutes);
    details.automaticBreakMinutes = std::max(deficit, details.timingBreakMinutes);
    return details;
}

int automaticBreakMinutesForMergedIntervals(const Intervals& merged, int workedMinutes) {
    return breakDetailsForMergedIntervals(merged, workedMinutes).automaticBreakMinutes;
}

} // namespace taktwerk
