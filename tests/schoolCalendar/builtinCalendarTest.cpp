/*
 * Tests the built-in Niedersachsen school calendar and what is built from it. It checks the
 * vacation day lists per school year and the order and validity of the range table behind them. It
 * checks how an imported iCal year fills in where no table exists, and the Easter and holiday
 * dates. It also covers the normalising of enabled school years and the default certificate days
 * taken from vacations and holidays. Expected lists are built by expanding inclusive date ranges
 * into single ISO days, so tests compare whole day lists, not counts alone. State is an empty Json
 * object unless a test adds vacationCalendarImports to it.
 */
#include "calculations/dates.h"
#include "calculations/rules/certificateDays.h"
#include "calculations/vacationCalendarLookup.h"
#include "schoolCalendar/builtinVacations.h"
#include "schoolCalendar/holidays.h"
#include "schoolCalendar/schoolYears.h"

#include <gtest/gtest.h>

namespace taktwerk {
namespace {

// Expands each inclusive [first, last] pair into every ISO day between them:
// {"2027-05-07","2027-05-07"} gives one day and {"2027-02-01","2027-02-02"} gives two. Both
// strings must parse, since the results are dereferenced. A pair with last before first adds
// nothing.
std::vector<std::string> daysOfRanges(const std::vector<std::pair<std::string, std::string>>& ranges) {
    std::vector<std::string> days;
    for (const auto& [first, last] : ranges) {
        for (auto day = *parseIsoDate(first); day <= *parseIsoDate(last); day += std::chrono::days{1}) {
            days.push_back(toIsoDate(day));
        }
    }
    return days;
}

// Each case pins the day count and the first and last day of one school year's list, which runs
// from 1 August of the year into August of the next.
TEST(BuiltinCalendar, VacationDaysOfTheBuiltInYears) {
    Json state = Json::object();
    struct Case {
        int year;
        std::size_t days;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {2026, 102, "2026-08-01", "2027-08-18"}, {2027, 109, "2027-08-01", "2028-08-30"},
        {2028, 118, "2028-08-01", "2029-08-29"}, {2029, 121, "2029-08-01", "2030-08-21"},
        {2025, 103, "2025-08-01", "2026-08-12"}, // built in, but below the enabled years
    };
    for (const Case& c : cases) {
        auto dates = niedersachsenVacationsForSchoolYear(c.year, state);
        EXPECT_EQ(dates.size(), c.days) << c.year;
        // ASSERT ends the case before front() and back() are read on an empty list.
        ASSERT_FALSE(dates.empty());
        EXPECT_EQ(dates.front(), c.first) << c.year;
        EXPECT_EQ(dates.back(), c.last) << c.year;
        // is_sorted checks the order, and adjacent_find finding no equal neighbours rules out
        // duplicate days, so the list must be strictly ascending.
        EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
        EXPECT_EQ(std::adjacent_find(dates.begin(), dates.end()), dates.end());
    }
}

// Single-day ranges such as 2027-05-07 stand for one vacation day each. The whole list must match
// exactly, from 2026-08-01 to 2027-08-18.
TEST(BuiltinCalendar, VacationsOf2026InDetail) {
    auto expected = daysOfRanges({{"2026-08-01", "2026-08-12"},
                                  {"2026-10-12", "2026-10-24"},
                                  {"2026-12-23", "2027-01-09"},
                                  {"2027-02-01", "2027-02-02"},
                                  {"2027-03-22", "2027-04-03"},
                                  {"2027-05-07", "2027-05-07"},
                                  {"2027-05-18", "2027-05-18"},
                                  {"2027-07-08", "2027-08-18"}});
    EXPECT_EQ(niedersachsenVacationsForSchoolYear(2026, Json::object()), expected);
}

// Walks the raw range table. Each range must hold valid dates with first <= last, and must start
// strictly after the previous range's last day, so no day is counted twice. The plain string
// comparisons work because ISO dates sort like their text.
TEST(BuiltinCalendar, VacationTableIsAscendingAndDisjoint) {
    int totalDays = 0;
    for (std::size_t i = 0; i < NIEDERSACHSEN_VACATION_RANGES.size(); ++i) {
        const VacationRange& range = NIEDERSACHSEN_VACATION_RANGES[i];
        ASSERT_TRUE(isValidIsoDate(range.first));
        ASSERT_TRUE(isValidIsoDate(range.last));
        EXPECT_LE(range.first, range.last);
        if (i > 0) {
            EXPECT_LT(NIEDERSACHSEN_VACATION_RANGES[i - 1].last, range.first);
        }
        // Adding 1 counts both ends of each range, so a one-day range adds 1.
        totalDays += daysBetween(range.first, range.last) + 1;
    }
    EXPECT_EQ(totalDays, 583); // the sum of the table's day counts
}

// 2030 has no built-in table, so its days come only from state["vacationCalendarImports"], keyed
// by the year as a string. The import is filtered and ordered: the duplicate goes, "x" goes, and
// 2029-10-01 goes as it lies before the school year. That leaves 2030-10-01 and 2031-01-02,
// ascending.
TEST(BuiltinCalendar, YearWithoutBuiltInCalendarNeedsAnImport) {
    Json state = Json::object();
    EXPECT_TRUE(niedersachsenVacationsForSchoolYear(2030, state).empty());
    EXPECT_FALSE(hasVacationCalendarForSchoolYear(2030, state));

    state["vacationCalendarImports"] = {
        {"2030",
         {{"complete", true}, {"dates", {"2031-01-02", "2030-10-01", "2030-10-01", "2029-10-01", "x"}}}}};
    EXPECT_EQ(niedersachsenVacationsForSchoolYear(2030, state),
              (std::vector<std::string>{"2030-10-01", "2031-01-02"}));
    EXPECT_TRUE(hasImportedVacationCalendar(2030, state));

    // An incomplete import yields no dates and no calendar, even if it lists dates.
    state["vacationCalendarImports"]["2030"]["complete"] = "true";
    // complete here is the string "true", not the boolean, and the import counts as incomplete.
    EXPECT_TRUE(importedVacationDatesForSchoolYear(2030, state).empty());
    EXPECT_FALSE(hasVacationCalendarForSchoolYear(2030, state));

    // The built-in table wins over an import.
    state["vacationCalendarImports"] = {{"2027", {{"complete", true}, {"dates", {"2027-10-01"}}}}};
    // 109 is 2027's built-in day count from the first test, so the single imported date has no
    // effect.
    EXPECT_EQ(niedersachsenVacationsForSchoolYear(2027, state).size(), 109u);
}

// The year is a Json value. Integers and numeric strings such as "2027" from 2025 to 2029 are
// built in. 2026.5, a non-numeric string, null, 2024 and 2030 are not.
TEST(BuiltinCalendar, BuiltInYears) {
    struct Case {
        Json year;
        bool builtIn;
    };
    const Case cases[] = {{Json(2025), true},  {Json(2029), true},    {Json("2027"), true},
                          {Json(2030), false}, {Json(2026.5), false}, {Json("x"), false},
                          {Json(), false},     {Json(2024), false}};
    for (const Case& c : cases) {
        EXPECT_EQ(hasBuiltInVacationCalendar(c.year), c.builtIn) << c.year.dump();
    }
}

// Covers several centuries, including 22 March and 25 April, the earliest and latest dates Easter
// Sunday can fall on.
TEST(Holidays, EasterSundays) {
    struct Case {
        int year;
        const char* date;
    };
    const Case cases[] = {
        {2026, "2026-04-05"}, {2027, "2027-03-28"}, {2028, "2028-04-16"}, {2029, "2029-04-01"},
        {2030, "2030-04-21"}, {2031, "2031-04-13"}, {2000, "2000-04-23"}, {2019, "2019-04-21"},
        {2038, "2038-04-25"}, {1818, "1818-03-22"}, {2285, "2285-03-22"}, {1943, "1943-04-25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(easterSunday(c.year), c.date) << c.year;
    }
}

// A school year's holidays run from autumn into the next spring, here 3 October 2026 to 17 May
// 2027. Fixed dates mix with Easter-bound ones: 2027-03-26 and 2027-03-29 lie around Easter Sunday
// 2027-03-28.
TEST(Holidays, TwelveHolidaysOfSchoolYear2026) {
    EXPECT_EQ(niedersachsenHolidaysForSchoolYear(2026),
              (std::vector<std::string>{"2026-10-03", "2026-10-31", "2026-12-24", "2026-12-25", "2026-12-26",
                                        "2026-12-31", "2027-01-01", "2027-03-26", "2027-03-29", "2027-05-01",
                                        "2027-05-06", "2027-05-17"}));
    // The loop goes one year past MAX_SCHOOL_YEAR, so even that year must give twelve sorted
    // dates.
    for (int year = MIN_SCHOOL_YEAR; year <= MAX_SCHOOL_YEAR + 1; ++year) {
        auto holidays = niedersachsenHolidaysForSchoolYear(year);
        EXPECT_EQ(holidays.size(), 12u) << year;
        EXPECT_TRUE(std::is_sorted(holidays.begin(), holidays.end())) << year;
    }
    // The calendar-year variant also gives twelve dates, here for 2027.
    EXPECT_EQ(niedersachsenHolidaysForCalendarYear(2027).size(), 12u);
}

// Integers and integer strings are kept, trimmed as " 2031 " shows. Duplicates, non-numbers,
// fractions and years outside the range such as 2025 and 2041 are dropped, and the rest is sorted.
// An empty array or null falls back to the default {2026}.
TEST(SchoolYears, EnabledYearsAreNormalised) {
    EXPECT_EQ(normalizeEnabledSchoolYears({"2027", 2027, 2041, "x", 2026.5}), (std::vector<int>{2027}));
    EXPECT_EQ(normalizeEnabledSchoolYears(Json::array()), (std::vector<int>{2026}));
    EXPECT_EQ(normalizeEnabledSchoolYears(Json()), (std::vector<int>{2026}));
    EXPECT_EQ(normalizeEnabledSchoolYears({2040, 2026, 2040, 2025, " 2031 "}),
              (std::vector<int>{2026, 2031, 2040}));
    // supportedSchoolYears reads enabledSchoolYears from the state and returns them sorted.
    EXPECT_EQ(supportedSchoolYears({{"enabledSchoolYears", {2030, 2028}}}), (std::vector<int>{2028, 2030}));
    // Fifteen configurable years, 2026 to 2040 inclusive.
    auto configurable = configurableSchoolYears();
    ASSERT_EQ(configurable.size(), 15u);
    EXPECT_EQ(configurable.front(), 2026);
    EXPECT_EQ(configurable.back(), 2040);
    EXPECT_EQ(defaultEnabledSchoolYears(), (std::vector<int>{2026}));
}

// The certificate days of every built-in year, from the calendar's own lists.
TEST(BuiltinCalendar, CertificateDaysOfTheBuiltInYears) {
    // Each built-in year yields two certificate days in this order: half-year, then summer. Both
    // come from that year's vacation days and holidays.
    struct Case {
        int year;
        const char* halfYear;
        const char* summer;
    };
    const Case cases[] = {
        {2026, "2027-01-29", "2027-07-07"},
        {2027, "2028-01-28", "2028-07-19"},
        {2028, "2029-01-31", "2029-07-18"},
        {2029, "2030-01-30", "2030-07-10"},
    };
    for (const Case& c : cases) {
        Json days =
            defaultCertificateDays(c.year, niedersachsenVacationsForSchoolYear(c.year, Json::object()),
                                   niedersachsenHolidaysForSchoolYear(c.year));
        ASSERT_EQ(days.size(), 2u) << c.year;
        EXPECT_EQ(days[0]["date"], c.halfYear) << c.year;
        EXPECT_EQ(days[1]["date"], c.summer) << c.year;
    }
    // With an empty vacation list there are no certificate days, even though 2030 has holidays.
    EXPECT_TRUE(defaultCertificateDays(2030, {}, niedersachsenHolidaysForSchoolYear(2030)).empty());
}

} // namespace
} // namespace taktwerk
