/*
 * Checks how fresh user states are built. createEmptyUserState clears personal data and entries
 * from a current state but keeps its school year, enabled years and vacation calendar imports.
 * seedOriginalLists fills only the per-year lists, in place. loadLegacyState parses older stored
 * text, lays it over the defaults and repairs it. importFor2031 supplies a complete calendar
 * import used as the kept import.
 */
#include "state/emptyUserState.h"

#include "state/legacyState.h"
#include "state/normalizeState.h"
#include "state/stateDefaults.h"

#include <gtest/gtest.h>

namespace taktwerk {
namespace {

// A fixed "today" passed to normalizeState and to every builder, so results do not depend on the
// clock.
constexpr std::string_view TODAY = "2026-09-15";

// A complete import for 2031/2032 as the import stores it: blocks and dates.
Json importFor2031() {
    Json blocks = Json::array();
    Json dates = Json::array();
    // Six start/end ranges become the import's blocks; its dates array stays empty.
    const std::pair<const char*, const char*> ranges[] = {
        {"2031-07-10", "2031-08-20"}, {"2031-10-13", "2031-10-24"}, {"2031-12-22", "2032-01-05"},
        {"2032-02-02", "2032-02-03"}, {"2032-03-22", "2032-04-02"}, {"2032-07-08", "2032-08-18"},
    };
    for (const auto& [start, end] : ranges) {
        blocks.push_back(Json{{"start", start}, {"end", end}});
    }
    return Json{{"fileName", "ferien.ics"},
                {"importedAt", "2031-01-01T00:00:00.000Z"},
                {"complete", true},
                {"blocks", blocks},
                {"dates", dates}};
}

TEST(EmptyUserState, DeletingAllDataKeepsYearEnabledYearsAndImports) {
    Json current = createDefaultState();
    current["schoolYearStart"] = 2028;
    current["enabledSchoolYears"] = Json::array({2026, 2028, 2031});
    current["vacationCalendarImports"] = Json{{"2031", importFor2031()}};
    current["profile"]["firstName"] = "Eva";
    current["profile"]["students"][0]["name"] = "Mia";
    current["certificateEndTime"] = "11:30";
    current["contractPeriods"] =
        Json::array({Json{{"id", "k"}, {"validFrom", "2028-08-01"}, {"hoursPerWeek", 20}}});
    current["entries"] = Json{{"september", Json::array({Json{{"id", "e"}, {"date", "2028-09-04"}}})}};
    current["monthSettings"] = Json{{"august", {{"closed", true}}}};
    current["schoolYearData"] = Json{{"2026", Json::object()}};
    current["scheduleHistory"] = Json{{"2026", Json::array()}};
    current["warningAcknowledgements"] = Json{{"2028|august|x", "2028-09-01T00:00:00.000Z"}};
    // Normalising first gives the state its usual shape. The assert confirms the 2031 import
    // survives normalisation, so the comparison below is against a real import.
    normalizeState(current, TODAY);
    ASSERT_TRUE(current["vacationCalendarImports"].contains("2031"));

    const Json empty = createEmptyUserState(current, TODAY);
    EXPECT_EQ(empty["schoolYearStart"], 2028);
    EXPECT_EQ(empty["enabledSchoolYears"], Json::array({2026, 2028, 2031}));
    EXPECT_EQ(empty["vacationCalendarImports"], current["vacationCalendarImports"]);
    // Everything the user entered becomes an empty array or object. The certificate end time and
    // profile names return to their defaults.
    EXPECT_EQ(empty["contractPeriods"], Json::array());
    EXPECT_EQ(empty["entries"], Json::object());
    EXPECT_EQ(empty["monthSettings"], Json::object());
    EXPECT_EQ(empty["schoolYearData"], Json::object());
    EXPECT_EQ(empty["scheduleHistory"], Json::object());
    EXPECT_EQ(empty["warningAcknowledgements"], Json::object());
    EXPECT_EQ(empty["certificateEndTime"], "10:40");
    EXPECT_EQ(empty["profile"]["firstName"], "");
    EXPECT_EQ(empty["profile"]["studentName"], "");
    // A single schedule period starts on 2028-08-01 in the kept year, and its child is linked to
    // the id of the first student.
    ASSERT_EQ(empty["schedulePeriods"].size(), 1u);
    EXPECT_EQ(empty["schedulePeriods"][0]["validFrom"], "2028-08-01");
    EXPECT_EQ(empty["schedulePeriods"][0]["children"][0]["studentId"], empty["profile"]["students"][0]["id"]);
    EXPECT_EQ(empty["vacations"].size(), 118u);
    EXPECT_EQ(empty["certificateDays"][0]["date"], "2029-01-31");
}

// Without a schoolYearStart the year is 2026. An unreadable value ("kaputt") is replaced by the
// year given as third argument. In both cases only that year is enabled.
TEST(EmptyUserState, YearDefaultsTo2026AndEnabledYearsToTheYear) {
    const Json fromNothing = createEmptyUserState(Json::object(), TODAY);
    EXPECT_EQ(fromNothing["schoolYearStart"], 2026);
    EXPECT_EQ(fromNothing["enabledSchoolYears"], Json::array({2026}));

    const Json chosen = createEmptyUserState(Json{{"schoolYearStart", "kaputt"}}, TODAY, 2027);
    EXPECT_EQ(chosen["schoolYearStart"], 2027);
    EXPECT_EQ(chosen["enabledSchoolYears"], Json::array({2027}));
}

// seedOriginalLists changes the state in place. enabledSchoolYears ends up as just the state's
// year, and the vacation list runs from 2031-08-01 to 2032-08-18, the last day of the import's
// final block. Fields outside the year lists keep their values, even non-standard ones, and
// entries is not created.
TEST(EmptyUserState, SeedOriginalListsFillsOnlyTheYearLists) {
    Json state = Json{{"schoolYearStart", 2031},
                      {"enabledSchoolYears", Json::array({"2031", 1999})},
                      {"vacationCalendarImports", Json{{"2031", importFor2031()}, {"2027", importFor2031()}}},
                      {"contractPeriods", "untouched"},
                      {"profile", "untouched"}};
    seedOriginalLists(state);
    EXPECT_EQ(state["enabledSchoolYears"], Json::array({2031}));
    EXPECT_FALSE(state["vacationCalendarImports"].contains("2027")); // built-in years take no import
    EXPECT_EQ(state["vacations"].front(), "2031-08-01");
    EXPECT_EQ(state["vacations"].back(), "2032-08-18");
    EXPECT_EQ(state["holidays"].size(), 12u);
    EXPECT_EQ(state["certificateDays"].size(), 2u);
    EXPECT_EQ(state["contractPeriods"], "untouched");
    EXPECT_EQ(state["profile"], "untouched");
    EXPECT_EQ(state["scheduleHistory"], Json::object());
    EXPECT_EQ(state["monthSettings"], Json::object());
    EXPECT_FALSE(state.contains("entries"));
}

// No text, text that is not JSON, empty text and JSON that is not an object all give std::nullopt.
TEST(LegacyState, ParsedLaidOverDefaultsAndRepaired) {
    EXPECT_EQ(loadLegacyState(std::nullopt, TODAY), std::nullopt);
    EXPECT_EQ(loadLegacyState(std::string_view("{kein json"), TODAY), std::nullopt);
    EXPECT_EQ(loadLegacyState(std::string_view(""), TODAY), std::nullopt);
    EXPECT_EQ(loadLegacyState(std::string_view("[1, 2]"), TODAY), std::nullopt);

    // The flat studentName becomes the name of the first entry in profile.students, and an entry
    // without pauseMinutes gets 0.
    const auto legacy =
        loadLegacyState(std::string_view(R"({"profile": {"studentName": "Mia", "firstName": "Eva"},
        "entries": {"september": [{"id": "e", "date": "2026-09-07", "from": "08:00", "to": "09:00"}]}})"),
                        TODAY);
    ASSERT_TRUE(legacy.has_value());
    EXPECT_EQ((*legacy)["profile"]["firstName"], "Eva");
    EXPECT_EQ((*legacy)["profile"]["students"][0]["name"], "Mia");
    EXPECT_EQ((*legacy)["entries"]["september"][0]["pauseMinutes"], 0);
    EXPECT_EQ((*legacy)["vacations"].size(), 102u);
    // The storage key is pinned to its exact text.
    EXPECT_EQ(STORAGE_KEY, "taktwerk-state-v1");
}

} // namespace
} // namespace taktwerk
