/*
 * Tests the time-of-day helpers: strict HH:MM parsing, minutes rounded and clamped back to text,
 * durations in hours less a pause, the statutory break by worked minutes, and a fallback for
 * invalid times.
 */
#include "calculations/timeOfDay.h"

#include <gtest/gtest.h>

namespace taktwerk {
namespace {

TEST(TimeOfDay, TimeToMinutesAcceptsOnlyHhMm) {
    struct Case {
        const char* text;
        int minutes; // -1 for no value
    };
    const Case cases[] = {
        {"07:15", 435}, {"00:00", 0},     {"23:59", 1439}, {"7:15", -1},  {"24:00", -1}, {"12:60", -1},
        {"", -1},       {"08:00:00", -1}, {"08-00", -1},   {" 8:00", -1}, {"ab:cd", -1},
    };
    for (const Case& c : cases) {
        // value_or(-1) folds rejection into the table. Only two-digit hours 00 to 23 and minutes
        // 00 to 59 parse, e.g. 07:15 gives 7·60 + 15 = 435.
        EXPECT_EQ(timeToMinutes(std::string_view(c.text)).value_or(-1), c.minutes) << c.text;
    }
    // A Json number is rejected even when it equals a valid minute count; only a Json string is
    // parsed.
    EXPECT_FALSE(timeToMinutes(Json(435)).has_value());
    EXPECT_EQ(timeToMinutes(Json("07:15")), 435);
}

TEST(TimeOfDay, MinutesToTimeRoundsAndClamps) {
    struct Case {
        double minutes;
        const char* text;
    };
    // Values clamp to 0..1439 and round to the nearest minute. 434.5 gives 435, i.e. 07:15, while
    // 434.49 gives 07:14. 1439.6 rounds to 1440 and clamps back to 23:59.
    const Case cases[] = {
        {-5, "00:00"}, {1500, "23:59"}, {434.5, "07:15"},  {434.49, "07:14"},
        {0, "00:00"},  {1439, "23:59"}, {1439.6, "23:59"}, {600, "10:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(minutesToTime(c.minutes), c.text) << c.minutes;
    }
}

TEST(TimeOfDay, DurationHours) {
    EXPECT_EQ(durationHours("08:00", "08:00"), 0.0);
    EXPECT_EQ(durationHours("09:00", "08:00"), 0.0);
    EXPECT_EQ(durationHours("08:00", "14:00", 30), 5.5);
    // A negative pause counts as none. Text pauses are parsed, and empty text means no pause.
    EXPECT_EQ(durationHours("08:00", "14:00", -30), 6.0);
    EXPECT_EQ(durationHours("08:00", "14:00", ""), 6.0);
    EXPECT_EQ(durationHours("08:00", "14:00", "45"), 5.25);
    // A pause longer than the span gives 0, never a negative duration.
    EXPECT_EQ(durationHours("08:00", "09:00", 90), 0.0);
    EXPECT_EQ(durationHours("8:00", "14:00"), 0.0);
    EXPECT_EQ(durationHours(Json("08:00"), Json("08:45")), 0.75);
    EXPECT_EQ(durationHours(Json(), Json("08:45")), 0.0);
}

TEST(TimeOfDay, StatutoryBreak) {
    struct Case {
        double worked;
        int breakMinutes;
    };
    // The break steps from 0 to 30 minutes just above 360 worked minutes, and to 45 just above
    // 540.
    const Case cases[] = {{0, 0}, {360, 0}, {361, 30}, {540, 30}, {541, 45}, {900, 45}, {360.5, 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(legalBreakMinutes(c.worked), c.breakMinutes) << c.worked;
    }
    // The same rule applies to a span: 07:15 to 13:40 is 385 minutes, so 30. 08:00 to 13:40 is
    // 340, so 0. A reversed or empty span gives 0.
    EXPECT_EQ(automaticPauseMinutes("07:15", "13:40"), 30);
    EXPECT_EQ(automaticPauseMinutes("08:00", "13:40"), 0);
    EXPECT_EQ(automaticPauseMinutes("07:00", "16:01"), 45);
    EXPECT_EQ(automaticPauseMinutes("16:00", "07:00"), 0);
    EXPECT_EQ(automaticPauseMinutes("", "13:40"), 0);
}

TEST(TimeOfDay, ValidTimeOrDefault) {
    EXPECT_EQ(validTimeOrDefault(Json("11:15")), "11:15");
    // Invalid or missing input falls back to 10:40 unless the caller passes another default.
    EXPECT_EQ(validTimeOrDefault(Json("25:00")), "10:40");
    EXPECT_EQ(validTimeOrDefault(Json()), "10:40");
    EXPECT_EQ(validTimeOrDefault(Json(""), "08:00"), "08:00");
}

} // namespace
} // namespace taktwerk
