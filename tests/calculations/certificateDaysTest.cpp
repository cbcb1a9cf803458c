/*
 * Tests computeCertificateDays and its helpers against the 2026 school-year fixture. state2026
 * supplies vacations and holidays, and each test changes one part of that state to see which
 * certificate days remain. The tests show that a certificate day falls on the school day before a
 * half-year or summer vacation group, and that the result holds at most one entry of each kind.
 */
#include "calculations/rules/certificateDays.h"

#include "calendarFixture.h"

#include <gtest/gtest.h>

namespace taktwerk {
namespace {

using testing::state2026;

TEST(CertificateDays, SchoolYear2026) {
    // The whole array is compared, so any extra entry or extra field fails the test.
    Json days = computeCertificateDays(state2026());
    Json expected = Json::parse(R"([
        {"id": "certificate-half-year", "label": "Zeugnisausgabe Halbjahr", "date": "2027-01-29", "endTime": "10:40"},
        {"id": "certificate-summer", "label": "Zeugnisausgabe Schuljahresende", "date": "2027-07-07", "endTime": "10:40"}
    ])");
    EXPECT_EQ(days, expected);
}

TEST(CertificateDays, EndTimeFallsBackToDefault) {
    Json state = state2026();
    // A well-formed "HH:MM" replaces the default on every entry. The loop then shows that an
    // out-of-range hour, empty text, null, a number and a one-digit hour such as "9:30" all fall
    // back to "10:40".
    state["certificateEndTime"] = "11:15";
    EXPECT_EQ(computeCertificateDays(state)[1]["endTime"], "11:15");
    for (Json invalid : {Json("25:00"), Json(""), Json(), Json(1115), Json("9:30")}) {
        state["certificateEndTime"] = invalid;
        EXPECT_EQ(computeCertificateDays(state)[0]["endTime"], "10:40") << invalid.dump();
    }
}

TEST(CertificateDays, NeedAVacationCalendar) {
    // School year 2030 has no built-in calendar: vacation dates alone do not count.
    Json state = state2026();
    state["schoolYearStart"] = 2030;
    state["vacations"] = testing::daysOfRanges({{"2031-02-03", "2031-02-04"}, {"2031-07-03", "2031-08-13"}});
    state["holidays"] = Json::array();
    EXPECT_TRUE(computeCertificateDays(state).empty());

    // An import under the year key, marked complete and holding the same dates, makes the dates
    // count. Monday 2031-02-03 then gives Friday 2031-01-31, and Thursday 2031-07-03 gives
    // Wednesday 2031-07-02.
    state["vacationCalendarImports"] = {{"2030", {{"complete", true}, {"dates", state["vacations"]}}}};
    Json days = computeCertificateDays(state);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0]["date"], "2031-01-31");
    EXPECT_EQ(days[1]["date"], "2031-07-02");

    // The complete flag is needed: with false the import is ignored and the result is empty again.
    state["vacationCalendarImports"]["2030"]["complete"] = false;
    EXPECT_TRUE(computeCertificateDays(state).empty());
}

TEST(CertificateDays, MissingHalfYearVacationLeavesOnlySummer) {
    Json state = state2026();
    std::vector<std::string> vacations;
    for (const std::string& date : testing::vacations2026()) {
        // rfind with position 0 is a prefix test. Dropping every date that starts "2027-02-0"
        // removes the early-February block, so only the summer group is found.
        if (date.rfind("2027-02-0", 0) != 0) {
            vacations.push_back(date);
        }
    }
    state["vacations"] = vacations;
    Json days = computeCertificateDays(state);
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0]["id"], "certificate-summer");
}

TEST(CertificateDays, DefaultCertificateDays) {
    // Given only the year, with no vacation or holiday lists, nothing can anchor a certificate
    // day.
    EXPECT_TRUE(defaultCertificateDays(2026).empty());
    Json days = defaultCertificateDays(2026, testing::vacations2026(), testing::holidays2026(), "11:00");
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0]["date"], "2027-01-29");
    EXPECT_EQ(days[1]["endTime"], "11:00");
}

TEST(CertificateDays, VacationGroupWindows) {
    Json state = state2026();
    struct Case {
        const char* start;
        bool halfYear;
        bool summer;
    };
    // Each start is tested as a one-day block. The neighbouring pairs fix the windows: half-year
    // from 2027-01-15 to 2027-02-28, and summer from 2027-06-15 to 2027-08-15, both inclusive. A
    // date in the previous calendar year matches neither.
    const Case cases[] = {
        {"2027-01-14", false, false}, {"2027-01-15", true, false},  {"2027-02-28", true, false},
        {"2027-03-01", false, false}, {"2027-06-14", false, false}, {"2027-06-15", false, true},
        {"2027-08-15", false, true},  {"2027-08-16", false, false}, {"2026-01-20", false, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> block{c.start};
        EXPECT_EQ(isHalfYearVacationGroup(state, block), c.halfYear) << c.start;
        EXPECT_EQ(isSummerVacationGroup(state, block), c.summer) << c.start;
    }
    // An empty block is never a summer group.
    EXPECT_FALSE(isSummerVacationGroup(state, {}));
}

TEST(CertificateDays, PreviousSchoolDaySkipsFreeDays) {
    Json state = state2026();
    EXPECT_EQ(previousSchoolDay("2027-02-01", state), "2027-01-29"); // over a weekend
    EXPECT_EQ(previousSchoolDay("2027-03-30", state), "2027-03-19"); // over vacation, weekend and Good Friday
    EXPECT_EQ(previousSchoolDay("2027-01-11", state), "2026-12-22"); // over the Christmas vacation
    EXPECT_EQ(previousSchoolDay("2027-05-19", state), "2027-05-14"); // over vacation day and Whit Monday
    // Text that is not a date gives an empty string, not a date.
    EXPECT_EQ(previousSchoolDay("kein Datum", state), "");
}

} // namespace
} // namespace taktwerk
