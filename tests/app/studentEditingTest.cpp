// The pupil list of the master data on a record with two pupils who each have a
// timetable in two schedule periods and in an archived school year: renaming,
// adding and removing a pupil and what the timetables do with it.
#include "app/settings/studentEditing.h"

#include "calculations/recordAccess.h"
#include "settingsFixture.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using taktwerk::testing::settingsRecord;

namespace {

// "studentId:name" of each child of each schedule period, period by period.
std::vector<std::vector<std::string>> childrenByPeriod(const Json& periods) {
    std::vector<std::vector<std::string>> result;
    for (const Json& period : periods) {
        std::vector<std::string> children;
        for (const Json& child : listMember(period, "children")) {
            children.push_back(std::string(textMember(child, "studentId")) + ":" +
                               std::string(textMember(child, "name")));
        }
        result.push_back(children);
    }
    return result;
}

using Periods = std::vector<std::vector<std::string>>;

} // namespace

TEST(StudentEditing, RenamingAPupilRenamesItsTimetableInEveryPeriod) {
    Json state = settingsRecord();
    // renameStudent returns a result that tests true on success, gives access to the edit flags
    // through ->, and carries an error text through error() when the rename is refused.
    auto renamed = renameStudent(state, "s1", "K1");
    ASSERT_TRUE(renamed);
    EXPECT_TRUE(renamed->changed);
    // The edit is reported as changed but asks for no re-render, so only the stored data and the
    // derived fields move while the page stays as it is.
    EXPECT_FALSE(renamed->rerender) << "the name field keeps its caret";
    EXPECT_EQ(state["profile"]["students"][0]["name"], "K1");
    // The new name is copied into the child entry of the pupil in both schedule periods, while s2
    // keeps its own name in each.
    EXPECT_EQ(childrenByPeriod(state["schedulePeriods"]),
              (Periods{{"s1:K1", "s2:Kind B"}, {"s1:K1", "s2:Kind B"}}));
    // studentName joins the pupil names with ", " in list order, so renaming the first pupil
    // changes the first part of the text.
    EXPECT_EQ(state["profile"]["studentName"], "K1, Kind B");
    // Only the name field of the child entry changes; its week template, here the Monday start of
    // 08:30, stays under the same studentId.
    EXPECT_EQ(state["schedulePeriods"][1]["children"][0]["evenWeek"]["Mo"]["from"], "08:30")
        << "the timetable stays with the renamed pupil";

    // With an empty name, the child entries show "Kind " plus the 1-based position, so s1 becomes
    // "Kind 1". The joined studentName leaves the empty name out, which leaves only "Kind B".
    ASSERT_TRUE(renameStudent(state, "s1", ""));
    EXPECT_EQ(childrenByPeriod(state["schedulePeriods"])[0],
              (std::vector<std::string>{"s1:Kind 1", "s2:Kind B"}))
        << "an empty name shows the position";
    EXPECT_EQ(state["profile"]["studentName"], "Kind B");
    EXPECT_EQ(studentDisplayName(state), "Kind B");

    // The name is stored without trimming or escaping, so the leading space and the markup remain
    // in the stored value.
    ASSERT_TRUE(renameStudent(state, "s2", " B <i>"));
    EXPECT_EQ(state["profile"]["students"][1]["name"], " B <i>") << "stored as typed";
}

TEST(StudentEditing, ANewPupilGetsAnEmptyTimetableInEveryPeriod) {
    Json state = settingsRecord();
    // addStudent takes the id generator as a callback; returning a fixed "s3" makes the new id
    // known to the assertions.
    SettingsEdit edit = addStudent(state, [] { return "s3"; });
    // Unlike a rename, adding a pupil asks for a re-render as well as marking the record changed.
    EXPECT_TRUE(edit.changed && edit.rerender);
    ASSERT_EQ(state["profile"]["students"].size(), 3u);
    EXPECT_EQ(state["profile"]["students"][2], (Json{{"id", "s3"}, {"name", ""}}));
    for (const Json& period : state["schedulePeriods"]) {
        const Json& children = period.at("children");
        ASSERT_EQ(children.size(), 3u);
        EXPECT_EQ(children[2].at("studentId"), "s3");
        // The profile keeps the empty name, but the child entry gets the position fallback, here
        // position 3 as "Kind 3".
        EXPECT_EQ(children[2].at("name"), "Kind 3");
        // A new child starts with empty even and odd week objects, so it has no times yet in any
        // period.
        EXPECT_EQ(children[2].at("evenWeek"), Json::object());
        EXPECT_EQ(children[2].at("oddWeek"), Json::object());
        // The first child still has its two even-week days, so adding a pupil does not reset
        // existing timetables.
        EXPECT_EQ(children[0].at("evenWeek").size(), 2u) << "the others keep their timetables";
    }
    EXPECT_EQ(state["profile"]["studentName"], "Kind A, Kind B") << "an empty name is left out";
}

TEST(StudentEditing, RemovingAPupilAsksFirstAndKeepsArchivedYears) {
    Json state = settingsRecord();
    // Copies of the archive, the history and the whole record are kept, so both the question step
    // and the removal can be checked against the untouched data.
    const Json archiveBefore = state["schoolYearData"];
    const Json historyBefore = state["scheduleHistory"];
    Json before = state;

    // With confirmed false, deleteStudent returns only a confirmation question and leaves the
    // record alone.
    auto asked = deleteStudent(state, "s1", false);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->confirmQuestion,
              "Kind A wirklich entfernen? Zugehörige Stundenplanzeiten werden entfernt.");
    EXPECT_FALSE(asked->changed);
    EXPECT_EQ(state, before) << "nothing before the answer";

    // The same call with confirmed true performs the removal.
    auto removed = deleteStudent(state, "s1", true);
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->changed && removed->rerender);
    EXPECT_EQ(state["profile"]["students"], Json::array({Json{{"id", "s2"}, {"name", "Kind B"}}}));
    EXPECT_EQ(childrenByPeriod(state["schedulePeriods"]), (Periods{{"s2:Kind B"}, {"s2:Kind B"}}));
    // After s1 is removed, the period-level week copy is taken from s2, the new first child, so
    // its Monday start becomes 12:00.
    EXPECT_EQ(state["schedulePeriods"][0]["evenWeek"]["Mo"]["from"], "12:00")
        << "the period's week copies follow the remaining first pupil";
    EXPECT_EQ(state["profile"]["studentName"], "Kind B");
    EXPECT_EQ(state["schoolYearData"], archiveBefore);
    EXPECT_EQ(state["scheduleHistory"], historyBefore);
    // The archived year 2027 still lists both children, so removal only touches the current
    // schedule periods.
    EXPECT_EQ(childrenByPeriod(state["schoolYearData"]["2027"]["schedulePeriods"])[0].size(), 2u);
}

TEST(StudentEditing, RemovalRefusalsAndTheQuestionForAnUnnamedPupil) {
    Json state = settingsRecord();
    // Blanking the name makes the question use the generic "dieses Kind" in place of a name.
    ASSERT_TRUE(renameStudent(state, "s2", ""));
    auto asked = deleteStudent(state, "s2", false);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->confirmQuestion,
              "dieses Kind wirklich entfernen? Zugehörige Stundenplanzeiten werden entfernt.");

    // After this removal only s1 is left, which sets up the case of the sole pupil below.
    ASSERT_TRUE(deleteStudent(state, "s2", true));
    Json before = state;
    struct Case {
        const char* name;
        const char* studentId;
        const char* message;
    };
    // Each case is refused with its own text: the sole remaining pupil, an id that was already
    // removed, and an empty id.
    const Case cases[] = {
        {"the only pupil", "s1", "Das einzige Kind kann nicht entfernt werden."},
        {"a removed pupil", "s2", "Unbekanntes Kind."},
        {"no id", "", "Unbekanntes Kind."},
    };
    for (const Case& c : cases) {
        // The refusal comes before the confirmation step, so both values of confirmed give the
        // same error and no question.
        for (bool confirmed : {false, true}) {
            auto refused = deleteStudent(state, c.studentId, confirmed);
            ASSERT_FALSE(refused) << c.name;
            EXPECT_EQ(refused.error(), c.message) << c.name;
        }
    }
    // Ids are matched by exact text, so "S1" is unknown even though "s1" exists.
    for (const char* unknown : {"s2", "", "S1"}) {
        auto refused = renameStudent(state, unknown, "X");
        ASSERT_FALSE(refused) << unknown;
        EXPECT_EQ(refused.error(), "Unbekanntes Kind.");
    }
    // before was taken after the successful removal, so this compares only what the refused calls
    // did.
    EXPECT_EQ(state, before) << "refusals change nothing";
}
