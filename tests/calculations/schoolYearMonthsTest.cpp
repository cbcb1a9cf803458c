/*
 * Tests the school-year month helpers, where schoolYearStart names the August that opens the year.
 * The months run from august through august2, the August of the next calendar year. getMonthMeta
 * and monthKeyForEntryDate map between month keys and calendar months, and getMonthDates lists a
 * month's days. normalizeEntriesForSchoolYear regroups entries by their own date into a new
 * object.
 */
#include "calculations/schoolYearMonths.h"

#include <gtest/gtest.h>

namespace taktwerk {
namespace {

Json stateOfYear(int year) {
    return {{"schoolYearStart", year}};
}

TEST(SchoolYearMonths, MonthMetaCarriesTheCalendarYear) {
    Json state = stateOfYear(2026);
    MonthMeta january = getMonthMeta(state, "januar");
    EXPECT_EQ(january.year, 2027);
    EXPECT_EQ(january.month, 1);
    EXPECT_EQ(january.label, "Januar");
    MonthMeta march = getMonthMeta(state, "maerz");
    EXPECT_EQ(march.label, "März");
    MonthMeta lastAugust = getMonthMeta(state, "august2");
    EXPECT_EQ(lastAugust.year, 2027);
    EXPECT_EQ(lastAugust.label, "August");
    // An unknown key falls back to the first month, august of the start year.
    MonthMeta unknown = getMonthMeta(state, "juno");
    EXPECT_EQ(unknown.key, "august");
    EXPECT_EQ(unknown.year, 2026);
}

TEST(SchoolYearMonths, DatesBelongToTheMonthOfTheirCalendarMonth) {
    Json state = stateOfYear(2026);
    struct Case {
        const char* date;
        const char* key; // "" for no month
    };
    // Only 2026-08-01 through 2027-08-31 belong to the year. Invalid dates such as 2027-02-29 and
    // empty text get no month, and isWithinSchoolYear agrees exactly with having a key.
    const Case cases[] = {
        {"2026-08-01", "august"},  {"2026-08-15", "august"}, {"2027-08-15", "august2"},
        {"2027-08-31", "august2"}, {"2027-03-10", "maerz"},  {"2026-07-31", ""},
        {"2027-09-01", ""},        {"2027-02-29", ""},       {"", ""},
    };
    for (const Case& c : cases) {
        auto key = monthKeyForEntryDate(state, c.date);
        EXPECT_EQ(key.value_or(""), c.key) << c.date;
        EXPECT_EQ(isWithinSchoolYear(state, c.date), std::string(c.key) != "") << c.date;
    }
}

TEST(SchoolYearMonths, SchoolYearStartOfADate) {
    EXPECT_EQ(schoolYearStartForDate("2026-08-01"), 2026);
    // A date before 1 August belongs to the year started in the previous calendar year; an invalid
    // month gives 0.
    EXPECT_EQ(schoolYearStartForDate("2027-07-31"), 2026);
    EXPECT_EQ(schoolYearStartForDate("2027-08-01"), 2027);
    EXPECT_EQ(schoolYearStartForDate("2027-13-01"), 0);
}

TEST(SchoolYearMonths, MonthDates) {
    auto february = getMonthDates(2028, 2);
    ASSERT_EQ(february.size(), 29u);
    EXPECT_EQ(february.front(), "2028-02-01");
    EXPECT_EQ(february.back(), "2028-02-29");
    EXPECT_EQ(getMonthDates(2027, 2).size(), 28u);
    EXPECT_EQ(getMonthDates(2026, 12).back(), "2026-12-31");
    // Month 0 gives no dates.
    EXPECT_TRUE(getMonthDates(2026, 0).empty());
}

Json entry(const std::string& id, const std::string& date, const std::string& assignment = "Schulassistenz") {
    return {{"id", id}, {"date", date}, {"assignment", assignment}};
}

std::vector<std::string> idsOf(const Json& list) {
    std::vector<std::string> ids;
    for (const Json& item : list) {
        ids.push_back(item["id"]);
    }
    return ids;
}

TEST(SchoolYearMonths, EntriesGoToTheMonthOfTheirDate) {
    Json state = stateOfYear(2026);
    // Entries move by their date, not by the key they sit under: a lands in oktober, and e moves
    // from juli to august2. The impossible 2026-09-31 and the out-of-year 2027-09-01 are dropped,
    // and the non-list garbage value is ignored.
    state["entries"] = {
        {"september", {entry("a", "2026-10-05"), entry("b", "2026-09-30"), entry("bad", "2026-09-31")}},
        {"oktober", {entry("c", "2026-10-02"), entry("d", "2026-10-05")}},
        {"juli", {entry("outside", "2027-09-01"), entry("e", "2027-08-15")}},
        {"garbage", "not a list"},
    };
    Json original = state;
    Json result = normalizeEntriesForSchoolYear(state);
    EXPECT_EQ(state, original); // the input is only read

    std::vector<std::string> keys;
    for (const auto& [key, list] : result.items()) {
        keys.push_back(key);
    }
    // The emptied juli disappears, and the remaining keys follow school-year order.
    EXPECT_EQ(keys, (std::vector<std::string>{"september", "oktober", "august2"}));
    EXPECT_EQ(idsOf(result["september"]), (std::vector<std::string>{"b"}));
    // Sorted by date; entries of one date keep their gathered order (a before d).
    EXPECT_EQ(idsOf(result["oktober"]), (std::vector<std::string>{"c", "a", "d"}));
    EXPECT_EQ(idsOf(result["august2"]), (std::vector<std::string>{"e"}));
}

TEST(SchoolYearMonths, ClassTripRemovesSchoolAssistanceOfItsDate) {
    Json state = stateOfYear(2026);
    Json entries = {
        {"november", {entry("sa", "2026-11-10"), entry("other", "2026-11-10", "Vertretung")}},
        {"dezember", {entry("trip", "2026-11-10", "Klassenfahrt")}},
        {"januar",
         {entry("sa2", "2027-01-12"), entry("night", "2027-01-12", "Übernachtung"),
          entry("sa3", "2027-01-13")}},
    };
    // The explicit entries argument is used instead of state. A Klassenfahrt or Übernachtung entry
    // removes Schulassistenz entries on its own date wherever they are filed, while other
    // assignments and other days stay, so sa3 a day later survives. The trip itself moves to
    // november by its date, leaving dezember empty and gone.
    Json result = normalizeEntriesForSchoolYear(state, entries);
    EXPECT_EQ(idsOf(result["november"]), (std::vector<std::string>{"other", "trip"}));
    EXPECT_EQ(idsOf(result["januar"]), (std::vector<std::string>{"night", "sa3"}));
    EXPECT_FALSE(result.contains("dezember"));
}

} // namespace
} // namespace taktwerk
