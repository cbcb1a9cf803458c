/*
 * Tests the interval helpers, which work in minutes from midnight: merging, total minutes,
 * counting gaps as breaks, subtraction, and the break rule for merged intervals. Every case builds
 * its intervals from HH:MM text through span.
 */
#include "calculations/intervals.h"

#include "calculations/timeOfDay.h"

#include <gtest/gtest.h>

namespace taktwerk {
namespace {

// An interval from HH:MM texts.
Interval span(const char* from, const char* to) {
    // The parsed minutes are dereferenced without a check, so only valid HH:MM texts may be
    // passed.
    return {*timeToMinutes(from), *timeToMinutes(to)};
}

TEST(Intervals, MergeJoinsOverlappingAndTouching) {
    EXPECT_EQ(mergeIntervals({span("08:00", "10:00"), span("10:00", "11:40")}),
              (Intervals{span("08:00", "11:40")}));
    EXPECT_EQ(mergeIntervals({span("12:00", "13:00"), span("08:00", "09:00"), span("08:30", "08:45"),
                              span("08:50", "09:30")}),
              (Intervals{span("08:00", "09:30"), span("12:00", "13:00")}));
    // A one-minute gap from 09:00 to 09:01 keeps two intervals; only touching or overlapping ones
    // join, and empty or reversed intervals vanish.
    EXPECT_EQ(mergeIntervals({span("08:00", "09:00"), span("09:01", "10:00")}).size(), 2u);
    EXPECT_TRUE(mergeIntervals({{600, 600}, {700, 650}}).empty());
    // Overlap counts once: 08:00–10:00 and 09:00–11:00 merge to 180 minutes, not 120 + 120.
    EXPECT_EQ(intervalMinutes({span("08:00", "10:00"), span("09:00", "11:00")}), 180);
}

TEST(Intervals, ExistingBreakCountsOnlyLongGaps) {
    // Only gaps of at least 15 minutes count: the 10-minute gap is dropped, the 20-minute one
    // kept, and a 15-minute gap counts in full.
    EXPECT_EQ(existingBreakMinutesForIntervals(
                  {span("08:00", "09:00"), span("09:10", "10:00"), span("10:20", "11:00")}),
              20);
    EXPECT_EQ(existingBreakMinutesForIntervals({span("08:00", "09:00"), span("09:15", "10:00")}), 15);
    EXPECT_EQ(existingBreakMinutesForIntervals({span("08:00", "09:00")}), 0);
}

TEST(Intervals, Subtract) {
    // The removal list may be unsorted, an interval that only touches a removal is not cut, and
    // one removal can cut into two intervals.
    EXPECT_EQ(subtractIntervals({span("07:00", "15:00")}, {span("12:00", "13:00"), span("08:00", "09:00")}),
              (Intervals{span("07:00", "08:00"), span("09:00", "12:00"), span("13:00", "15:00")}));
    EXPECT_TRUE(subtractIntervals({span("08:00", "09:00")}, {span("07:00", "10:00")}).empty());
    EXPECT_EQ(subtractIntervals({span("08:00", "09:00")}, {span("09:00", "10:00"), span("06:00", "08:00")}),
              (Intervals{span("08:00", "09:00")}));
    EXPECT_EQ(subtractIntervals({span("08:00", "10:00"), span("11:00", "12:00")}, {span("09:30", "11:30")}),
              (Intervals{span("08:00", "09:30"), span("11:30", "12:00")}));
    EXPECT_EQ(subtractIntervals({span("08:00", "09:00")}, {}), (Intervals{span("08:00", "09:00")}));
}

TEST(Intervals, BreakPhaseRule) {
    struct Case {
        const char* name;
        Intervals merged;
        int worked;
        BreakDetails expected;
    };
    // Each worked value is the merged total. 240 + 340 = 580 needs 45 minutes, of which the
    // 20-minute gap covers part, leaving 25 automatic. Exactly 540 still needs only 30, while 541
    // needs 45. Two seven-hour phases need 30 each, 60 in all, even though their 15-minute gap
    // counts as existing break.
    const Case cases[] = {
        {"20-minute gap covers part of the daily requirement",
         {span("07:00", "11:00"), span("11:20", "17:00")},
         580,
         {20, 0, 25}},
        {"30-minute gap covers the requirement",
         {span("07:00", "11:00"), span("11:30", "16:00")},
         510,
         {30, 0, 0}},
        {"exactly nine hours", {span("07:00", "16:00")}, 540, {0, 30, 30}},
        {"one minute over nine hours", {span("07:00", "16:01")}, 541, {0, 45, 45}},
        {"two long phases each need their break",
         {span("06:00", "13:00"), span("13:15", "20:15")},
         840,
         {15, 60, 60}},
        {"a short gap does not end the phase",
         {span("07:00", "11:00"), span("11:10", "14:00")},
         410,
         {0, 30, 30}},
        {"exactly six hours", {span("08:00", "14:00")}, 360, {0, 0, 0}},
        {"no intervals", {}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The automatic-only helper must agree with the full details in every case.
        EXPECT_EQ(breakDetailsForMergedIntervals(c.merged, c.worked), c.expected) << c.name;
        EXPECT_EQ(automaticBreakMinutesForMergedIntervals(c.merged, c.worked),
                  c.expected.automaticBreakMinutes)
            << c.name;
    }
}

} // namespace
} // namespace taktwerk
