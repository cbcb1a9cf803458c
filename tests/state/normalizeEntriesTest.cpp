/*
 * Cross-checks the two ways entries are repaired. normalizeStateEntries, run on a whole state,
 * must leave the same month lists as regrouping with normalizeEntriesForSchoolYear followed by
 * normalizePersistedEntries. Each case perturbs one aspect of an already filed map, from key and
 * date order to foreign types and repeated ids, so a divergence points at that aspect.
 */
#include "state/normalizeEntries.h"

#include "calculations/schoolYearMonths.h"

#include <gtest/gtest.h>

namespace taktwerk {
namespace {

// One four-hour entry with a zero pause; the assignment can be swapped so class-trip cases can
// reuse it.
Json entry(const char* id, const char* date, const char* assignment = "Schulassistenz") {
    return Json{{"id", id},        {"date", date},  {"assignment", assignment},
                {"from", "08:00"}, {"to", "12:00"}, {"pauseMinutes", 0}};
}

// Records already filed by month are repaired in place; every other map is
// regrouped first. Both must give what regrouping and then repairing gives.
TEST(NormalizeEntries, FiledAndUnfiledMapsRepairLikeRegroupingThenRepairing) {
    // Already filed and sorted by date. b and c share a date, and the index-by-index comparison
    // below also fixes their relative order.
    const Json filed =
        Json{{"august", Json::array({entry("a", "2026-08-03")})},
             {"september",
              Json::array({entry("b", "2026-09-01"), entry("c", "2026-09-01"), entry("d", "2026-09-02")})}};
    Json swappedMonths = Json::object();
    swappedMonths["september"] = filed["september"];
    swappedMonths["august"] = filed["august"];
    Json unsorted = filed;
    // Moves d (2026-09-02) in front of b and c (2026-09-01).
    std::swap(unsorted["september"][0], unsorted["september"][2]);
    Json wrongMonth = filed;
    wrongMonth["august"].push_back(entry("e", "2026-09-03"));
    Json classTrip = filed;
    classTrip["september"].push_back(entry("f", "2026-09-02", "Klassenfahrt"));
    Json classTripOnly = filed;
    // The trip now sits on a date with no school-assistance entry to displace.
    classTripOnly["september"][2]["assignment"] = "Übernachtung";
    Json emptyMonth = filed;
    emptyMonth["oktober"] = Json::array();
    Json unknownMonth = filed;
    unknownMonth["sommer"] = Json::array({entry("g", "2026-10-01")});
    Json outsideYear = filed;
    // i lies before August 2026 and h on the last day of August 2027.
    outsideYear["august"].push_back(entry("h", "2027-08-31"));
    outsideYear["august"].push_back(entry("i", "2026-07-31"));
    Json badValues = filed;
    badValues["oktober"] = "keine Liste";
    badValues["september"].push_back(17);
    badValues["september"].push_back(Json{{"date", 20260902}});
    Json duplicateIds = filed;
    // Gives b the id already used by a, and gives d a start after its 12:00 end.
    duplicateIds["september"][1]["id"] = "a";
    duplicateIds["september"][2]["from"] = "13:00";

    const std::vector<std::pair<const char*, Json>> cases{
        {"filed", filed},
        {"months out of order", swappedMonths},
        {"dates out of order", unsorted},
        {"entry in the wrong month", wrongMonth},
        {"school assistance on a class-trip date", classTrip},
        {"class trip without school assistance that day", classTripOnly},
        {"empty month list", emptyMonth},
        {"unknown month key", unknownMonth},
        {"dates outside the school year", outsideYear},
        {"lists and entries of other types", badValues},
        {"repeated ids and broken times", duplicateIds},
        {"not an object", Json::array({entry("z", "2026-09-01")})},
    };
    for (const auto& [name, entries] : cases) {
        SCOPED_TRACE(name);
        Json state = Json{{"schoolYearStart", 2026}, {"entries", entries}};
        // The expected lists come from regrouping the whole state and then repairing the returned
        // map.
        Json expected = normalizeEntriesForSchoolYear(state);
        normalizePersistedEntries(expected);
        // Ids that had to be drawn anew differ from run to run; compare the rest.
        normalizeStateEntries(state);
        ASSERT_EQ(state["entries"].size(), expected.size());
        for (auto& [monthKey, list] : expected.items()) {
            ASSERT_TRUE(state["entries"].contains(monthKey));
            ASSERT_EQ(state["entries"][monthKey].size(), list.size());
            for (std::size_t index = 0; index < list.size(); ++index) {
                Json actual = state["entries"][monthKey][index];
                Json wanted = list[index];
                // A 36-character id on the expected side is taken as freshly drawn, so id is
                // dropped from both sides before comparing.
                if (std::string(wanted["id"]).size() == 36) {
                    actual.erase("id");
                    wanted.erase("id");
                }
                EXPECT_EQ(actual, wanted) << monthKey << " " << index;
            }
        }
        // The repair must not add members to the state beyond schoolYearStart and entries.
        EXPECT_EQ(state.size(), 2u);
    }
}

} // namespace
} // namespace taktwerk
