// Stretches of a day in minutes since midnight, and the break-phase rule on them.
// Inputs are never altered.
#pragma once

#include <vector>

namespace taktwerk {

// The stretch from `start` to `end` minutes; meaningful when start < end.
struct Interval {
    int start = 0;
    int end = 0;
    bool operator==(const Interval&) const = default;
};

using Intervals = std::vector<Interval>;

// The union as disjoint intervals, ascending; overlapping or touching intervals
// (one starts where the other ends) are joined. Empty or reversed ones are dropped.
Intervals mergeIntervals(const Intervals& intervals);

// Total length of the merged intervals (overlaps counted once).
int intervalMinutes(const Intervals& intervals);

// After merging, the sum of the gaps of 15 minutes or longer between consecutive
// intervals; shorter gaps add nothing.
int existingBreakMinutesForIntervals(const Intervals& intervals);

// The parts of the merged intervals that no blocker covers, ascending.
Intervals subtractIntervals(const Intervals& intervals, const Intervals& blockers);

struct BreakDetails {
    int existingBreakMinutes = 0;  // gaps of 15 minutes or more between work phases
    int timingBreakMinutes = 0;    // statutory break of each continuous work phase, summed
    int automaticBreakMinutes = 0; // max(daily deficit, timing break)
    bool operator==(const BreakDetails&) const = default;
};

// The break-phase rule over merged, ascending intervals with the worked-minutes
// total W chosen by the caller: a day needs the statutory break of W in total (long
// gaps count toward it) and within every phase that runs without a 15-minute gap.
BreakDetails breakDetailsForMergedIntervals(const Intervals& merged, int workedMinutes);

// The automaticBreakMinutes of breakDetailsForMergedIntervals.
int automaticBreakMinutesForMergedIntervals(const Intervals& merged, int workedMinutes);

} // namespace taktwerk
