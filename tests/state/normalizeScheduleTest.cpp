/*
 * Covers the timetable repair helpers one rule at a time. normalizeScheduleWeek filters a week
 * map. normalizeSchedulePeriod rebuilds a period and its children, using the state's profile for
 * names. makeSchedulePeriodIdsUnique replaces repeated period ids, and
 * syncScheduleChildrenWithStudents binds children to profile students and rewrites the joined
 * name. pruneEmptySchedulePeriods drops empty periods for a given school year. slot and
 * stateWithStudents build the smallest inputs these calls need.
 */
#include "state/normalizeSchedule.h"

#include <gtest/gtest.h>

namespace taktwerk {
namespace {

// The pause is Json so a test can pass text or a negative number.
Json slot(const char* from, const char* to, Json pause = 0) {
    return Json{{"from", from}, {"to", to}, {"pauseMinutes", std::move(pause)}};
}

// studentName starts empty, so the legacy name fallback stays out of play unless a test sets it.
Json stateWithStudents(const Json& students) {
    Json state = Json::object();
    state["profile"] = Json{{"students", students}, {"studentName", ""}};
    return state;
}

// Only Mo and Fr survive: the reversed, start-only and empty days and both weekend keys are
// dropped. Mo's pause "15" becomes 15, and Fr's -5 becomes 0 with its note removed.
TEST(NormalizeSchedule, WeekTemplateKeepsOnlyValidWeekdaySlots) {
    Json week = Json::object();
    week["Mo"] = slot("08:00", "13:00", "15");
    week["Di"] = slot("13:00", "08:00");  // reversed
    week["Mi"] = Json{{"from", "08:00"}}; // only a start
    week["Do"] = slot("", "");            // empty day
    week["Fr"] = Json{{"from", "08:00"}, {"to", "12:00"}, {"pauseMinutes", -5}, {"note", "x"}};
    week["Sa"] = slot("08:00", "12:00");
    week["So"] = slot("08:00", "12:00");

    const Json expected = Json{{"Mo", slot("08:00", "13:00", 15)}, {"Fr", slot("08:00", "12:00", 0)}};
    EXPECT_EQ(normalizeScheduleWeek(week), expected);
    // A non-object week yields an empty map.
    EXPECT_EQ(normalizeScheduleWeek(Json("Mo")), Json::object());
}

TEST(NormalizeSchedule, PeriodWithoutChildrenGetsOneChildCarryingItsWeeks) {
    Json period = Json::object();
    period["id"] = " p1 ";
    period["label"] = "Alt";
    period["validFrom"] = "2026-08-01";
    period["validTo"] = "2027-02-30";
    period["evenWeek"] = Json{{"Mo", slot("08:00", "12:00")}};
    period["oddWeek"] = Json{{"Di", slot("09:00", "11:00")}};
    period["preLeadMinutes"] = 10;
    period["custom"] = Json{{"kept", true}};

    const Json repaired = normalizeSchedulePeriod(
        period, stateWithStudents(Json::array({Json{{"id", "s"}, {"name", " Mia "}}})));
    // The id is trimmed; the valid validFrom stays while the impossible 2027-02-30 becomes empty.
    EXPECT_EQ(repaired["id"], "p1");
    EXPECT_EQ(repaired["validFrom"], "2026-08-01");
    EXPECT_EQ(repaired["validTo"], "");
    EXPECT_EQ(repaired["label"], "Alt");
    // Members the repair does not know stay on the period.
    EXPECT_EQ(repaired["custom"], Json({{"kept", true}}));
    ASSERT_EQ(repaired["children"].size(), 1u);
    const Json& child = repaired["children"][0];
    // The child takes the trimmed name of the only student, yet this call does not bind it to
    // student s.
    EXPECT_EQ(child["name"], "Mia");
    EXPECT_EQ(child["studentId"], "");
    EXPECT_EQ(child["preLeadMinutes"], 10); // the period's value serves a child without its own
    // The period has no post-lead, so the child gets 0.
    EXPECT_EQ(child["postLeadMinutes"], 0);
    EXPECT_EQ(child["evenWeek"], period["evenWeek"]);
    EXPECT_EQ(child["oddWeek"], period["oddWeek"]);
}

// With no children, the name comes from the student first, then from profile studentName, then
// from the position as Kind 1.
TEST(NormalizeSchedule, LegacyChildNameFallsBackToStudentNameThenPosition) {
    Json state = stateWithStudents(Json::array({Json{{"id", "s"}, {"name", ""}}}));
    state["profile"]["studentName"] = "Alter Name";
    EXPECT_EQ(normalizeSchedulePeriod(Json::object(), state)["children"][0]["name"], "Alter Name");
    state["profile"]["studentName"] = "";
    EXPECT_EQ(normalizeSchedulePeriod(Json::object(), state)["children"][0]["name"], "Kind 1");
}

TEST(NormalizeSchedule, ChildrenAreReducedToTheirMembersWithUniqueIds) {
    Json period = Json::object();
    period["preLeadMinutes"] = 5;
    period["children"] = Json::array({
        Json{{"id", "c"}, {"name", "A"}, {"preLeadMinutes", 7.5}, {"postLeadMinutes", 22}, {"extra", 1}},
        Json{{"id", "c"}, {"name", ""}, {"studentId", " s2 "}},
        "not an object",
    });
    const Json repaired = normalizeSchedulePeriod(period, stateWithStudents(Json::array()));
    const Json& children = repaired["children"];
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]["id"], "c");
    // The second child repeats id c, so it gets a new id while the first keeps it.
    EXPECT_NE(children[1]["id"], "c");
    // 7.5 is rounded to 8 and a post-lead of 22 is held to 15.
    EXPECT_EQ(children[0]["preLeadMinutes"], 8);
    EXPECT_EQ(children[0]["postLeadMinutes"], 15);
    EXPECT_FALSE(children[0].contains("extra"));
    // An empty name falls back to the position, and the non-object third entry becomes a default
    // child named Kind 3.
    EXPECT_EQ(children[1]["name"], "Kind 2");
    EXPECT_EQ(children[1]["studentId"], "s2");
    // Without its own value the child takes the period's preLeadMinutes of 5.
    EXPECT_EQ(children[1]["preLeadMinutes"], 5);
    EXPECT_EQ(children[2]["name"], "Kind 3");
    // Each child has seven members: unknown ones such as extra are stripped and missing ones
    // filled in.
    for (const Json& child : children) {
        EXPECT_EQ(child.size(), 7u) << child.dump();
    }
}

// " p" trims to the p already taken by the first period, so the later one gets a new id; q is
// untouched.
TEST(NormalizeSchedule, PeriodIdsUniqueInListOrder) {
    Json periods = Json::array({Json{{"id", "p"}}, Json{{"id", " p"}}, Json{{"id", "q"}}});
    makeSchedulePeriodIdsUnique(periods);
    EXPECT_EQ(periods[0]["id"], "p");
    EXPECT_NE(periods[1]["id"], "p");
    EXPECT_EQ(periods[2]["id"], "q");
}

// Matching of children to students: by id, else an unbound child by the student's
// name, else a new empty child; children no student claims are dropped.
TEST(NormalizeSchedule, SyncBindsChildrenByIdThenByName) {
    Json state = stateWithStudents(Json::array({
        Json{{"id", "s1"}, {"name", "Anna"}},
        Json{{"id", "s2"}, {"name", "Ben"}},
        Json{{"id", "s3"}, {"name", "Cem"}},
    }));
    const Json annaWeek = Json{{"Mo", slot("08:00", "12:00")}};
    const Json benWeek = Json{{"Di", slot("09:00", "13:00")}};
    Json period = Json::object();
    period["id"] = "p";
    // cBen is bound by id s2, and cAnna has no studentId and is matched to Anna by name. cGone is
    // bound to sOld, which no student has, so it is dropped. cCase's name differs from Cem in
    // case.
    period["children"] = Json::array({
        Json{{"id", "cBen"}, {"name", "Benjamin"}, {"studentId", "s2"}, {"evenWeek", benWeek}},
        Json{{"id", "cAnna"}, {"name", "Anna"}, {"evenWeek", annaWeek}, {"postLeadMinutes", 4}},
        Json{{"id", "cGone"}, {"name", "Anna"}, {"studentId", "sOld"}, {"evenWeek", benWeek}},
        Json{{"id", "cCase"}, {"name", "cem"}, {"evenWeek", benWeek}},
    });
    state["schedulePeriods"] = Json::array({period});

    syncScheduleChildrenWithStudents(state);

    const Json& synced = state["schedulePeriods"][0];
    const Json& children = synced["children"];
    // The result follows the students' order, not the stored order of the children.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]["id"], "cAnna");
    EXPECT_EQ(children[0]["studentId"], "s1");
    EXPECT_EQ(children[0]["evenWeek"], annaWeek);
    EXPECT_EQ(children[0]["postLeadMinutes"], 4);
    EXPECT_EQ(children[1]["id"], "cBen");
    EXPECT_EQ(children[1]["name"], "Ben"); // the student's name wins
    EXPECT_EQ(children[1]["evenWeek"], benWeek);
    EXPECT_EQ(children[2]["studentId"], "s3"); // "cem" is not "Cem": a new, empty child
    EXPECT_NE(children[2]["id"], "cCase");
    EXPECT_EQ(children[2]["evenWeek"], Json::object());
    EXPECT_EQ(synced["evenWeek"], annaWeek); // the period copies its first child
    // studentName is rewritten as the students' names joined with a comma and space.
    EXPECT_EQ(state["profile"]["studentName"], "Anna, Ben, Cem");
}

// With no students, one with an empty name and a generated id is created, and the new child is
// bound to it.
TEST(NormalizeSchedule, SyncGivesAProfileWithoutStudentsOneStudent) {
    Json state = stateWithStudents(Json::array());
    state["schedulePeriods"] = Json::array({Json::object()});
    syncScheduleChildrenWithStudents(state);
    ASSERT_EQ(state["profile"]["students"].size(), 1u);
    const Json& student = state["profile"]["students"][0];
    EXPECT_EQ(student["name"], "");
    const Json& child = state["schedulePeriods"][0]["children"][0];
    EXPECT_EQ(child["studentId"], student["id"]);
    EXPECT_EQ(child["name"], "Kind 1");
}

// Older records labelled the children of unnamed pupils by position. Such a child
// keeps its timetable for the unnamed student at that position.
TEST(NormalizeSchedule, SyncKeepsPositionLabelledChildOfUnnamedStudent) {
    Json state =
        stateWithStudents(Json::array({Json{{"id", "s1"}, {"name", ""}}, Json{{"id", "s2"}, {"name", ""}}}));
    const Json week = Json{{"Mo", slot("08:00", "12:00")}};
    state["schedulePeriods"] =
        Json::array({Json{{"children", Json::array({
                                           Json{{"id", "c2"}, {"name", "Kind 2"}, {"oddWeek", week}},
                                           Json{{"id", "c1"}, {"name", "Kind 1"}},
                                       })}}});
    // c2 is labelled Kind 2 and so goes to s2, the second unnamed student; c1 goes to s1.
    syncScheduleChildrenWithStudents(state);
    const Json& children = state["schedulePeriods"][0]["children"];
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]["id"], "c1");
    EXPECT_EQ(children[1]["id"], "c2");
    EXPECT_EQ(children[1]["studentId"], "s2");
    EXPECT_EQ(children[1]["oddWeek"], week);
}

// A period with only a zero pause counts as empty and goes, a pause of 10 alone keeps one, and the
// repeated empty e goes. The first e stays though it is empty.
TEST(NormalizeSchedule, PruneKeepsFirstAndNonEmptyPeriods) {
    const Json empty =
        Json{{"id", "e"}, {"evenWeek", Json::object()}, {"children", Json::array({Json::object()})}};
    Json withPause = empty;
    withPause["id"] = "pause";
    withPause["children"][0]["oddWeek"] = Json{{"Mo", Json{{"pauseMinutes", 10}}}};
    Json withSlot = empty;
    withSlot["id"] = "slot";
    withSlot["evenWeek"] = Json{{"Fr", slot("08:00", "09:00")}};
    Json zeroPause = empty;
    zeroPause["id"] = "zero";
    zeroPause["oddWeek"] = Json{{"Mo", Json{{"pauseMinutes", 0}}}};

    const Json pruned =
        pruneEmptySchedulePeriods(Json::array({empty, zeroPause, withPause, empty, withSlot}), 2026);
    ASSERT_EQ(pruned.size(), 3u);
    EXPECT_EQ(pruned[0]["id"], "e");
    EXPECT_EQ(pruned[1]["id"], "pause");
    EXPECT_EQ(pruned[2]["id"], "slot");

    // An empty list yields one blank period spanning the school year that starts in the given
    // year, here 2028-08-01 to 2029-08-31.
    const Json blank = pruneEmptySchedulePeriods(Json::array(), 2028);
    ASSERT_EQ(blank.size(), 1u);
    EXPECT_EQ(blank[0]["label"], "Stundenplan 1");
    EXPECT_EQ(blank[0]["validFrom"], "2028-08-01");
    EXPECT_EQ(blank[0]["validTo"], "2029-08-31");
}

} // namespace
} // namespace taktwerk
