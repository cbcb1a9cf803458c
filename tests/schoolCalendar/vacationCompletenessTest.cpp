/*
 * Tests the completeness check of a school year's vacation days and the normalising of stored
 * vacation imports. Date lists are grouped into blocks, and the blocks are matched against six
 * named vacation groups of the year. In every case here a year is complete only when all six are
 * present, and missing groups are named in German in a fixed order. Stored imports are rebuilt
 * from their blocks or dates and clipped to each year's window, and their completeness is computed
 * again. The complete 2031/2032 ranges serve as a base from which cases drop groups by index.
 */
#include "schoolCalendar/vacationCompleteness.h"

#include "calculations/dates.h"
#include "schoolCalendar/vacationImports.h"

#include <gtest/gtest.h>

namespace taktwerk {
namespace {

// Expands each inclusive [first, last] pair into its days. Both strings must parse, since the
// results are dereferenced.
std::vector<std::string> daysOfRanges(const std::vector<std::pair<std::string, std::string>>& ranges) {
    std::vector<std::string> days;
    for (const auto& [first, last] : ranges) {
        for (auto day = *parseIsoDate(first); day <= *parseIsoDate(last); day += std::chrono::days{1}) {
            days.push_back(toIsoDate(day));
        }
    }
    return days;
}

// A complete vacation year 2031/2032 (six groups), for the tests to take parts away.
std::vector<std::pair<std::string, std::string>> completeRanges2031() {
    // The index order is summerStart, autumn, christmas, winter, easter, summerEnd, and the
    // dropped indexes in the tests below rely on it.
    return {{"2031-08-01", "2031-08-13"}, {"2031-10-13", "2031-10-24"}, {"2031-12-22", "2032-01-05"},
            {"2032-02-02", "2032-02-03"}, {"2032-03-22", "2032-04-02"}, {"2032-07-08", "2032-08-18"}};
}

// Friday 2027-05-07 and Monday 2027-05-10, three days apart, form one block. Its dayCount of 2
// counts only the listed days. In the second call the input is sorted, the duplicate merged and
// "bad" left out, and 05-07 and 05-11, four days apart, give two blocks.
TEST(VacationCompleteness, DateBlocksFollowTheThreeDayRule) {
    auto oneBlock = vacationBlocks({"2027-05-07", "2027-05-10"});
    ASSERT_EQ(oneBlock.size(), 1u);
    EXPECT_EQ(oneBlock[0], (VacationBlock{"2027-05-07", "2027-05-10", 2}));
    EXPECT_EQ(vacationBlocks({"2027-05-11", "2027-05-07", "2027-05-07", "bad"}).size(), 2u);
    EXPECT_TRUE(vacationBlocks({}).empty());
}

// Days are counted inclusively: 2031-07-02..2031-08-03 is 30 July days plus 3 August days, 33, and
// equal dates give 1. A reversed range, an impossible date such as 30 February, or a Json block
// without end gives no block.
TEST(VacationCompleteness, EventBlocks) {
    EXPECT_EQ(normalizeBlock("2031-07-02", "2031-08-03"), (VacationBlock{"2031-07-02", "2031-08-03", 33}));
    EXPECT_EQ(normalizeBlock("2031-08-03", "2031-08-03")->dayCount, 1);
    EXPECT_FALSE(normalizeBlock("2031-08-03", "2031-08-02").has_value());
    EXPECT_FALSE(normalizeBlock("2031-02-30", "2031-03-02").has_value());
    EXPECT_FALSE(normalizeBlock(Json{{"start", "2031-08-01"}}).has_value());
}

// With all six groups present, toJson reports every group key as true.
TEST(VacationCompleteness, CompleteYear) {
    auto result = vacationCompletenessForSchoolYear(2031, daysOfRanges(completeRanges2031()));
    EXPECT_TRUE(result.complete);
    EXPECT_TRUE(result.missingGroups.empty());
    Json record = toJson(result);
    EXPECT_EQ(record["groups"], Json::parse(R"({"summerStart": true, "autumn": true, "christmas": true,
        "winter": true, "easter": true, "summerEnd": true})"));
}

// missingGroups follows the fixed group order, not the order of the dropped indexes: dropping {5,
// 3} still lists winter before summer end.
TEST(VacationCompleteness, MissingGroupsInTableOrder) {
    struct Case {
        const char* name;
        std::vector<std::size_t> dropped; // indexes into completeRanges2031
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {"no autumn vacation", {1}, {"Herbstferien"}},
        {"no winter and no summer end",
         {5, 3},
         {"Halbjahres-/Winterferien", "Sommerferien zum Schuljahresende"}},
        {"nothing",
         {0, 1, 2, 3, 4, 5},
         {"Sommerferien zum Schuljahresbeginn", "Herbstferien", "Weihnachtsferien",
          "Halbjahres-/Winterferien", "Osterferien", "Sommerferien zum Schuljahresende"}},
    };
    for (const Case& c : cases) {
        auto ranges = completeRanges2031();
        std::vector<std::pair<std::string, std::string>> kept;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            if (std::find(c.dropped.begin(), c.dropped.end(), i) == c.dropped.end()) {
                kept.push_back(ranges[i]);
            }
        }
        auto result = vacationCompletenessForSchoolYear(2031, daysOfRanges(kept));
        EXPECT_FALSE(result.complete) << c.name;
        EXPECT_EQ(result.missingGroups, c.missing) << c.name;
    }
}

// Each case gives one range and checks one group flag. Three days are not enough for a summer
// start, and a start after 20 August fails while one on the 20th passes. Autumn needs ten days,
// not nine. One winter day is enough, but 29 February lies outside its window. Summer end must
// reach 15 July, and Christmas may cross the year end.
TEST(VacationCompleteness, GroupConditions) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> ranges;
        const char* group;
        bool present;
    };
    const Case cases[] = {
        {"summer start of three days", {{"2031-08-01", "2031-08-03"}}, "summerStart", false},
        {"summer start beginning after the 20th", {{"2031-08-21", "2031-08-31"}}, "summerStart", false},
        {"summer start on the 20th", {{"2031-08-20", "2031-08-31"}}, "summerStart", true},
        {"autumn of nine days", {{"2031-10-13", "2031-10-21"}}, "autumn", false},
        {"autumn of ten days", {{"2031-10-13", "2031-10-22"}}, "autumn", true},
        {"one winter day", {{"2032-02-02", "2032-02-02"}}, "winter", true},
        {"winter day on 29 February lies outside the window",
         {{"2032-02-29", "2032-02-29"}},
         "winter",
         false},
        {"summer end ending before 15 July", {{"2032-06-01", "2032-07-14"}}, "summerEnd", false},
        {"summer end reaching 15 July", {{"2032-06-21", "2032-07-15"}}, "summerEnd", true},
        {"Christmas across the year end", {{"2031-12-29", "2032-01-05"}}, "christmas", true},
    };
    for (const Case& c : cases) {
        Json groups = toJson(vacationCompletenessForSchoolYear(2031, daysOfRanges(c.ranges)))["groups"];
        EXPECT_EQ(groups[c.group], c.present) << c.name;
    }
}

// Three August days alone fail summerStart. An event block starting 2031-07-02 lets its full
// 33-day length count even though the dayCount given is 0. A reversed block is dropped, so its
// dayCount of 99 does not help.
TEST(VacationCompleteness, EventBlocksCountWithTheirFullLength) {
    std::vector<std::string> dates = daysOfRanges({{"2031-08-01", "2031-08-03"}});
    auto withoutBlock = vacationCompletenessForSchoolYear(2031, dates);
    EXPECT_FALSE(toJson(withoutBlock)["groups"]["summerStart"].get<bool>());
    auto withBlock = vacationCompletenessForSchoolYear(2031, dates, {{"2031-07-02", "2031-08-03", 0}});
    EXPECT_TRUE(toJson(withBlock)["groups"]["summerStart"].get<bool>());
    auto invalidBlock = vacationCompletenessForSchoolYear(2031, dates, {{"2031-08-03", "2031-07-02", 99}});
    EXPECT_FALSE(toJson(invalidBlock)["groups"]["summerStart"].get<bool>());
}

// A stored block record. The dayCount of 1 is recomputed by the normalising, as the 30 and 3287182
// below show.
Json blockJson(const char* start, const char* end) {
    return {{"start", start}, {"end", end}, {"dayCount", 1}};
}

// Of these keys only "2031" survives: the years 2025, 2026, 2029 and 2041 are dropped, and so are
// "abc" and "2030.5". Input that is not an object, such as an array or null, becomes an empty
// object.
TEST(VacationImports, KeysOutsideTheImportYearsAreDropped) {
    Json stored = {{"complete", true}, {"dates", {"2031-10-13"}}};
    Json imports = {{"2025", stored}, {"2026", stored}, {"2029", stored},  {"2041", stored},
                    {"abc", stored},  {"2031", stored}, {"2030.5", stored}};
    Json result = normalizeVacationCalendarImports(imports);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_TRUE(result.contains("2031"));
    EXPECT_EQ(normalizeVacationCalendarImports(Json::array({stored})), Json::object());
    EXPECT_EQ(normalizeVacationCalendarImports(Json()), Json::object());
}

// The blocks decide the dates. The block before 1 July of the year and the reversed block are
// dropped. The July block is kept but adds no dates, and the dates are rebuilt from the remaining
// blocks. The stored dates and complete flag are replaced, fileName and importedAt get default
// values, and unknown keys such as extra are removed.
TEST(VacationImports, DatesComeFromTheBlocks) {
    Json blocks = Json::array();
    for (const auto& [first, last] : completeRanges2031()) {
        blocks.push_back(blockJson(first.c_str(), last.c_str()));
    }
    blocks.push_back(blockJson("2031-07-02", "2031-07-31")); // reaches into July of Y: kept, but no dates
    blocks.push_back(blockJson("2031-06-01", "2031-06-05")); // before Y-07-01: dropped
    blocks.push_back(blockJson("2031-10-22", "2031-10-13")); // reversed: dropped
    // Reversing the input checks that the result is ordered by start, not by input order.
    std::reverse(blocks.begin(), blocks.end());
    Json imports = {
        {"2031", {{"complete", false}, {"blocks", blocks}, {"dates", {"2031-09-09"}}, {"extra", 1}}}};

    Json result = normalizeVacationCalendarImports(imports)["2031"];
    EXPECT_EQ(result["fileName"], "Ferienkalender.ics");
    EXPECT_EQ(result["importedAt"], "");
    EXPECT_EQ(result["complete"], true);
    EXPECT_EQ(result["missingGroups"], Json::array());
    ASSERT_EQ(result["blocks"].size(), 7u);
    EXPECT_EQ(result["blocks"][0],
              Json::parse(R"({"start": "2031-07-02", "end": "2031-07-31", "dayCount": 30})"));
    EXPECT_EQ(result["blocks"][1]["start"], "2031-08-01");
    EXPECT_EQ(result["dates"].get<std::vector<std::string>>(), daysOfRanges(completeRanges2031()));
    EXPECT_FALSE(result.contains("extra"));
}

// Without blocks, the stored dates are sorted and de-duplicated. "x", the number 5 and 2030-10-13,
// which lies before the window, are removed. complete is computed again: two October days cover no
// group, so all six are missing. 2032 keeps no date in its window and is dropped whole.
TEST(VacationImports, StoredDatesWithoutBlocks) {
    Json imports = {{"2031",
                     {{"fileName", "ferien.ics"},
                      {"importedAt", "2031-05-01T10:00:00.000Z"},
                      {"complete", true},
                      {"dates", {"2031-10-14", "2031-10-13", "2031-10-13", "2030-10-13", "x", 5}}}},
                    {"2032", {{"dates", {"2031-10-13"}}}}}; // no date inside its window
    Json result = normalizeVacationCalendarImports(imports);
    ASSERT_TRUE(result.contains("2031"));
    EXPECT_FALSE(result.contains("2032"));
    EXPECT_EQ(result["2031"]["fileName"], "ferien.ics");
    EXPECT_EQ(result["2031"]["importedAt"], "2031-05-01T10:00:00.000Z");
    EXPECT_EQ(result["2031"]["dates"], Json({"2031-10-13", "2031-10-14"}));
    EXPECT_EQ(result["2031"]["complete"], false); // recomputed from the dates
    EXPECT_EQ(result["2031"]["missingGroups"].size(), 6u);
}

// The dates are clipped to 2031-08-01..2032-08-31, while dayCount keeps the full length of the
// block.
TEST(VacationImports, HugeBlockIsClippedToTheWindow) {
    Json imports = {{"2031", {{"blocks", {blockJson("1000-01-01", "9999-12-31")}}}}};
    Json result = normalizeVacationCalendarImports(imports)["2031"];
    EXPECT_EQ(result["dates"].size(), 397u); // 2031-08-01 .. 2032-08-31, a leap year
    EXPECT_EQ(result["blocks"][0]["dayCount"], 3287182);
}

} // namespace
} // namespace taktwerk
