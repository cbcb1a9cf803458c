/*
 * Tests the date helpers: strict "YYYY-MM-DD" validation and parsing, weekday labels and numbers,
 * ISO week numbers, day arithmetic, the German d.m.yyyy form, and the local date of a moment. An
 * exhaustive loop over 1900 to 2200 checks these helpers against std::chrono calendar types and an
 * independent ISO-week computation.
 */
#include "calculations/dates.h"

#include "calculations/formatting.h"

#include <gtest/gtest.h>
#include <string>

namespace taktwerk {
namespace {

using namespace std::chrono;

TEST(Dates, ValidIsoDates) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Only the exact zero-padded form passes. The cases cover leap days, month and day ranges,
    // years below 0100, a leading space, other separators, a time suffix and a full-width digit.
    const Case cases[] = {
        {"2028-02-29", true},   {"2027-02-29", false}, {"2026-8-1", false},         {"2026-08-01", true},
        {"2026-13-01", false},  {"2026-00-10", false}, {"2026-01-32", false},       {"2026-04-31", false},
        {"0099-12-31", false},  {"0100-01-01", true},  {"9999-12-31", true},        {"", false},
        {" 2026-01-01", false}, {"2026/01/01", false}, {"2026-01-01T00:00", false}, {"２026-01-01", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidIsoDate(std::string(c.text)), c.valid) << c.text;
    }
    // Only a JSON string can be a valid date. A number or null is not.
    EXPECT_FALSE(isValidIsoDate(Json(20260801)));
    EXPECT_FALSE(isValidIsoDate(Json()));
    EXPECT_TRUE(isValidIsoDate(Json("2026-08-01")));
}

TEST(Dates, WeekdaysAndWeekends) {
    struct Case {
        const char* date;
        const char* label;
        bool weekend;
    };
    const Case cases[] = {
        {"2026-08-01", "Sa", true},  {"2026-08-02", "So", true},  {"2026-08-03", "Mo", false},
        {"2026-08-07", "Fr", false}, {"2028-02-29", "Di", false}, {"2027-01-01", "Fr", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weekdayLabel(c.date), c.label) << c.date;
        EXPECT_EQ(isWeekend(c.date), c.weekend) << c.date;
    }
    // An impossible date gives an empty label, and text that is not a date is not a weekend.
    EXPECT_EQ(weekdayLabel("2027-02-29"), "");
    EXPECT_FALSE(isWeekend("kein Datum"));
    // weekdayNumber counts Sunday as 0 and Saturday as 6.
    EXPECT_EQ(weekdayNumber("2026-08-02"), 0);
    EXPECT_EQ(weekdayNumber("2026-08-01"), 6);
}

TEST(Dates, IsoWeekNumbers) {
    struct Case {
        const char* date;
        int week;
    };
    // 2026 begins on a Thursday, so it has 53 ISO weeks. Friday 2027-01-01 and Sunday 2027-01-03
    // fall in week 53, and Monday 2025-12-29 already belongs to week 1 of 2026.
    const Case cases[] = {
        {"2027-01-01", 53}, {"2027-01-03", 53}, {"2027-01-04", 1},  {"2026-12-28", 53}, {"2026-12-27", 52},
        {"2026-01-01", 1},  {"2025-12-29", 1},  {"2021-01-03", 53}, {"2024-12-30", 1},  {"2026-09-14", 38},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isoWeekNumber(c.date), c.week) << c.date;
    }
    // An impossible date gives week 0.
    EXPECT_EQ(isoWeekNumber("2026-02-30"), 0);
}

TEST(Dates, DaysBetweenAndAddDays) {
    // The result is signed by argument order, 2028 is a leap year, and an unreadable date gives 0.
    EXPECT_EQ(daysBetween("2026-08-01", "2027-08-31"), 395);
    EXPECT_EQ(daysBetween("2027-08-31", "2026-08-01"), -395);
    EXPECT_EQ(daysBetween("2028-02-28", "2028-03-01"), 2);
    EXPECT_EQ(daysBetween("2027-02-28", "2027-03-01"), 1);
    EXPECT_EQ(daysBetween("2026-08-01", "kaputt"), 0);
    EXPECT_EQ(addDays("2026-12-31", 1), "2027-01-01");
    EXPECT_EQ(addDays("2028-03-01", -1), "2028-02-29");
    // addDays on an impossible date gives empty text.
    EXPECT_EQ(addDays("2026-02-30", 1), "");
    EXPECT_EQ(daysInMonth(2028, 2), 29);
    // 2100 is divisible by 100 but not by 400, so February 2100 has 28 days. Month 13 gives 0.
    EXPECT_EQ(daysInMonth(2100, 2), 28);
    EXPECT_EQ(daysInMonth(2026, 13), 0);
}

// The first Monday of ISO week 1 of a year: the Monday of the week holding 4 January.
sys_days firstIsoMonday(int yearValue) {
    sys_days fourth{year{yearValue} / January / 4};
    // A chrono weekday difference is always 0 to 6, so this steps back to the Monday on or before
    // 4 January. In 2027, 4 January is itself a Monday.
    return fourth - (weekday{fourth} - Monday);
}

// Walks every day of three centuries and checks text form, day steps, weekdays, ISO
// weeks (against an independent computation) and the German date form.
TEST(Dates, RoundTripOverEveryDayOfThreeCenturies) {
    sys_days first{year{1900} / January / 1};
    sys_days last{year{2200} / December / 31};
    // Starting from the day before the first lets the very first iteration check the step and
    // weekday comparisons too.
    std::string previousText = toIsoDate(first - days{1});
    int previousWeekday = weekdayNumber(previousText);
    for (sys_days day = first; day <= last; day += days{1}) {
        std::string text = toIsoDate(day);
        ASSERT_EQ(parseIsoDate(text), day) << text;
        ASSERT_EQ(addDays(previousText, 1), text);
        ASSERT_EQ(addDays(text, -1), previousText);
        ASSERT_EQ(daysBetween(previousText, text), 1);
        ASSERT_LT(previousText, text); // text order is calendar order
        int weekdayValue = weekdayNumber(text);
        // Each day must move the weekday number on by one, wrapping from 6 back to 0.
        ASSERT_EQ(weekdayValue, (previousWeekday + 1) % 7) << text;

        year_month_day date{day};
        // The ISO year can differ from the calendar year by one. 2027-01-01 lies before 2027's
        // first ISO Monday, 4 January, so its ISO year is 2026.
        int isoYear = static_cast<int>(date.year());
        if (day >= firstIsoMonday(isoYear + 1)) {
            isoYear += 1;
        } else if (day < firstIsoMonday(isoYear)) {
            isoYear -= 1;
        }
        // Whole weeks since that ISO year's first Monday, plus one.
        int expectedWeek = static_cast<int>((day - firstIsoMonday(isoYear)).count() / 7) + 1;
        ASSERT_EQ(isoWeekNumber(text), expectedWeek) << text;

        // The German form has no leading zeros, for example 3.8.2026.
        std::string german = std::to_string(static_cast<unsigned>(date.day())) + "." +
                             std::to_string(static_cast<unsigned>(date.month())) + "." +
                             std::to_string(static_cast<int>(date.year()));
        ASSERT_EQ(formatDate(text), german);
        previousText = text;
        previousWeekday = weekdayValue;
    }
}

TEST(Dates, LocalDateOfAMoment) {
    // Noon UTC is the same calendar day in every time zone from UTC-11 to UTC+11.
    sys_days day{year{2026} / August / 3};
    EXPECT_EQ(toLocalIsoDate(day + hours{12}), "2026-08-03");
}

} // namespace
} // namespace taktwerk
