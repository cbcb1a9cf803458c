// The editing rules of the day table on a real record: quick add from the
// timetable, the time pair with its drafts, the kind change with its clearing
// rules, the class-trip and overnight days, deletion, and read-only months.
#include "app/month/entryEditing.h"

#include "calculations/closedMonths.h"
#include "calculations/recordAccess.h"
#include "monthFixture.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using taktwerk::testing::baseRecord;
using taktwerk::testing::entry;
using taktwerk::testing::withEntries;

namespace {

// Reference day for withEntries and closeMonth. Every edit in this file targets september.
constexpr std::string_view TODAY = "2026-11-20";
constexpr const char* EVEN_MONDAY = "2026-09-14"; // planned 08:00-13:40, no break
constexpr const char* ODD_MONDAY = "2026-09-07";  // planned 07:30-14:30, 30 minutes break
constexpr const char* SATURDAY = "2026-09-12";

// Each test starts with the base record, no entries, no drafts and an id counter at zero.
struct EditingFixture : ::testing::Test {
    Json state = withEntries(baseRecord(), {}, TODAY);
    std::map<std::string, TimeDraft> drafts;
    int ids = 0;

    // The generator yields n1, n2 and so on from the shared counter; add reads the same counter to
    // know which id was just used.
    IdGenerator newId() {
        return [this] { return "n" + std::to_string(++ids); };
    }
    Json& september() { return state["entries"]["september"]; }
    // Linear search through september. A missing id records a test failure and returns a shared
    // empty Json, so the caller can still compare against it.
    Json& entryWithId(const std::string& id) {
        for (Json& e : september()) {
            if (e["id"] == id) {
                return e;
            }
        }
        static Json missing;
        ADD_FAILURE() << "no entry " << id;
        return missing;
    }
    // Adds through addEntry and expects a change, then rebuilds the id from the counter. This only
    // matches if addEntry drew exactly one id.
    std::string add(const char* date, std::string_view kind) {
        EntryEdit edit = addEntry(state, "september", date, kind, newId());
        EXPECT_TRUE(edit.changed) << date << " " << kind << ": " << edit.message;
        return "n" + std::to_string(ids);
    }
};

} // namespace

// Only school assistance on a day the timetable plans gets the planned times, the break, a bound
// flag and the automatic note. The even Monday's 08:00 to 13:40 gives 340 minutes, stored
// unrounded as 17/3 hours.
TEST_F(EditingFixture, QuickAddTakesTheTimetableOnlyForSchoolAssistanceOnAPlannedDay) {
    std::string bound = add(EVEN_MONDAY, "Schulassistenz");
    const Json& automatic = entryWithId(bound);
    EXPECT_EQ(automatic["from"], "08:00");
    EXPECT_EQ(automatic["to"], "13:40");
    EXPECT_EQ(automatic["pauseMinutes"], 0);
    EXPECT_EQ(automatic["scheduleDerived"], true);
    EXPECT_NEAR(automatic["scheduleHours"].get<double>(), 17.0 / 3.0, 1e-9) << "unrounded planned hours";
    EXPECT_EQ(automatic["note"], "Automatisch aus Stundenplan");
    EXPECT_TRUE(isBoundAutomaticScheduleEntry(automatic));

    EXPECT_EQ(entryWithId(add(ODD_MONDAY, "Schulassistenz"))["pauseMinutes"], 30) << "the planned break";

    struct Case {
        const char* date;
        const char* kind;
    };
    // A Saturday without a plan, and leave or training on a planned day, all stay blank and
    // unbound, with the break as an empty string rather than 0.
    for (Case c :
         {Case{SATURDAY, "Schulassistenz"}, Case{EVEN_MONDAY, "Urlaub"}, Case{EVEN_MONDAY, "Fortbildung"}}) {
        const Json& plain = entryWithId(add(c.date, c.kind));
        EXPECT_EQ(plain["from"], "") << c.date << " " << c.kind;
        EXPECT_EQ(plain["to"], "");
        EXPECT_EQ(plain["pauseMinutes"], "");
        EXPECT_EQ(plain["scheduleDerived"], false);
        EXPECT_FALSE(plain.contains("scheduleHours"));
        EXPECT_EQ(plain["note"], "");
        EXPECT_EQ(plain["assignment"], c.kind);
    }
    // The list stays in date order; a new entry comes last on its day.
    std::vector<std::string> order;
    for (const Json& e : september()) {
        order.push_back(e["date"].get<std::string>() + "/" + e["assignment"].get<std::string>());
    }
    // The entries were added as even Monday, odd Monday, Saturday, even, even. The expected order
    // shows that addEntry keeps dates sorted and appends within a day.
    EXPECT_EQ(order, (std::vector<std::string>{"2026-09-07/Schulassistenz", "2026-09-12/Schulassistenz",
                                               "2026-09-14/Schulassistenz", "2026-09-14/Urlaub",
                                               "2026-09-14/Fortbildung"}));
}

// An overnight day admits no school assistance. Adding Übernachtung removes both school-assistance
// entries of that day and leaves only Sonstiges and the overnight entry.
TEST_F(EditingFixture, ClassTripAndOvernightDaysCarryNoSchoolAssistance) {
    add(EVEN_MONDAY, "Schulassistenz");
    add(EVEN_MONDAY, "Schulassistenz");
    std::string other = add(EVEN_MONDAY, "Sonstiges");
    std::string overnight = add(EVEN_MONDAY, "Übernachtung");
    ASSERT_EQ(september().size(), 2u) << "both school-assistance entries are gone";

    // Adding school assistance afterwards is refused with a message, and the list stays at two
    // entries.
    EntryEdit refused = addEntry(state, "september", EVEN_MONDAY, "Schulassistenz", newId());
    EXPECT_FALSE(refused.changed);
    EXPECT_EQ(refused.message,
              "Schulassistenz kann an einem Übernachtung-Tag nicht zusätzlich eingetragen werden");
    EXPECT_EQ(september().size(), 2u);

    // Changing an entry's kind to school assistance on that day is refused the same way;
    // restoredAssignment tells the caller what to put back into the selector.
    EntryEdit chosen =
        changeEntryText(state, "september", other, EntryTextField::Assignment, "Schulassistenz");
    EXPECT_FALSE(chosen.changed);
    EXPECT_EQ(chosen.message, refused.message);
    EXPECT_EQ(chosen.restoredAssignment, "Sonstiges") << "the selector goes back";
    EXPECT_EQ(entryWithId(other)["assignment"], "Sonstiges");

    // Turning a school-assistance entry into a class trip removes the other ones of the day.
    std::string first = add(ODD_MONDAY, "Schulassistenz");
    add(ODD_MONDAY, "Schulassistenz");
    // Klassenfahrt behaves like the overnight kind: the changed entry stays, and the other
    // school-assistance entry of the day goes.
    changeEntryText(state, "september", first, EntryTextField::Assignment, "Klassenfahrt");
    int onOddMonday = 0;
    for (const Json& e : september()) {
        onOddMonday += e["date"] == ODD_MONDAY;
    }
    EXPECT_EQ(onOddMonday, 1);
    EXPECT_EQ(entryWithId(first)["assignment"], "Klassenfahrt");
    (void)overnight;
}

// A rejected pair leaves the stored times untouched and keeps what was typed as a draft under the
// entry id. A valid pair is stored and drops the draft.
TEST_F(EditingFixture, ATimePairIsStoredOnlyWhenComplete) {
    std::string id = add(SATURDAY, "Sonstiges");
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        std::string_view message; // empty: stored
    };
    // Times must be two-digit HH:MM with hours up to 23 and minutes up to 59, and the end must lie
    // strictly after the start. A half-filled pair gets its own message.
    const Case cases[] = {
        {"only the start", "08:00", "", INCOMPLETE_PAIR_MESSAGE},
        {"only the end", "", "12:00", INCOMPLETE_PAIR_MESSAGE},
        {"end before start", "08:00", "07:30", INVALID_PAIR_MESSAGE},
        {"end equals start", "08:00", "08:00", INVALID_PAIR_MESSAGE},
        {"one digit", "7:5", "09:00", INVALID_PAIR_MESSAGE},
        {"24 hours", "08:00", "24:00", INVALID_PAIR_MESSAGE},
        {"60 minutes", "12:60", "13:00", INVALID_PAIR_MESSAGE},
        {"letters", "ab:cd", "13:00", INVALID_PAIR_MESSAGE},
    };
    for (const Case& c : cases) {
        EntryEdit edit = changeEntryTimes(state, "september", id, c.from, c.to, drafts);
        EXPECT_FALSE(edit.changed) << c.name;
        EXPECT_EQ(edit.message, c.message) << c.name;
        EXPECT_EQ(entryWithId(id)["from"], "") << c.name << ": the stored times stay";
        EXPECT_EQ(drafts[id].from, c.from) << c.name << ": the row keeps what was typed";
        EXPECT_EQ(drafts[id].to, c.to) << c.name;
    }

    EntryEdit stored = changeEntryTimes(state, "september", id, "08:00", "12:30", drafts);
    EXPECT_TRUE(stored.changed);
    EXPECT_TRUE(stored.rerender);
    EXPECT_EQ(stored.message, "");
    EXPECT_EQ(entryWithId(id)["from"], "08:00");
    EXPECT_EQ(entryWithId(id)["to"], "12:30");
    EXPECT_EQ(entryWithId(id)["pauseMinutes"], 0) << "an empty break becomes 0";
    EXPECT_FALSE(drafts.contains(id));

    // Clearing both fields is a complete pair too: the times and the break all go back to empty
    // strings.
    EntryEdit cleared = changeEntryTimes(state, "september", id, "", "", drafts);
    EXPECT_TRUE(cleared.changed);
    EXPECT_EQ(entryWithId(id)["from"], "");
    EXPECT_EQ(entryWithId(id)["to"], "");
    EXPECT_EQ(entryWithId(id)["pauseMinutes"], "");
}

// Storing times releases the timetable binding by removing scheduleDerived and scheduleHours,
// while the note and the planned break remain.
TEST_F(EditingFixture, StoringTimesReleasesTheTimetableBindingButKeepsTheNote) {
    std::string id = add(ODD_MONDAY, "Schulassistenz");
    changeEntryTimes(state, "september", id, "07:30", "15:00", drafts);
    const Json& edited = entryWithId(id);
    EXPECT_FALSE(edited.contains("scheduleDerived"));
    EXPECT_FALSE(edited.contains("scheduleHours"));
    EXPECT_FALSE(isBoundAutomaticScheduleEntry(edited));
    EXPECT_EQ(edited["note"], "Automatisch aus Stundenplan");
    EXPECT_EQ(edited["pauseMinutes"], 30) << "the stored break is kept as a number";
}

// Each case adds an entry, bound from the timetable on the even Monday or unbound on Saturday with
// 14:00 to 15:00 typed, and then changes its kind. Whether the times survive depends on both
// kinds: DB keeps them coming from Sonstiges but not from school assistance.
TEST_F(EditingFixture, AChangedKindClearsOnlyTheTimesItShouldNotCarry) {
    struct Case {
        const char* name;
        const char* from; // the kind before
        bool bound;       // added from the timetable (school assistance only)
        const char* to;   // the kind after
        bool timesKept;
    };
    const Case cases[] = {
        {"bound school assistance to training", "Schulassistenz", true, "Fortbildung", false},
        {"school assistance to DB", "Schulassistenz", false, "DB", false},
        {"other work to other work", "Sonstiges", false, "DB", true},
        {"other work to deviation", "Sonstiges", false, "Abweichung IA-bedingt", true},
        {"anything to sick", "Sonstiges", false, "Krank", false},
        {"school assistance to leave", "Schulassistenz", false, "Urlaub", false},
        {"school assistance to substitution", "Schulassistenz", true, "Vertretung", true},
        {"school assistance to pupil-related deviation", "Schulassistenz", false, "Abw. Schul-Schülerbedingt",
         true},
        {"to no kind", "Sonstiges", false, "", true},
    };
    for (const Case& c : cases) {
        // Bound entries get their times from the timetable, so only unbound entries need times
        // typed.
        std::string id = add(c.bound ? EVEN_MONDAY : SATURDAY, c.from);
        if (!c.bound) {
            changeEntryTimes(state, "september", id, "14:00", "15:00", drafts);
        }
        std::string before = entryWithId(id)["from"];
        EntryEdit edit = changeEntryText(state, "september", id, EntryTextField::Assignment, c.to);
        EXPECT_TRUE(edit.changed) << c.name;
        EXPECT_TRUE(edit.rerender) << c.name;
        const Json& changed = entryWithId(id);
        EXPECT_EQ(changed["assignment"], c.to) << c.name;
        EXPECT_EQ(changed["from"], c.timesKept ? before : "") << c.name;
        EXPECT_EQ(changed["pauseMinutes"] == "", !c.timesKept) << c.name;
        EXPECT_FALSE(isBoundAutomaticScheduleEntry(changed))
            << c.name << ": no binding outside school assistance";
        // Emptying the month between cases keeps the lookups and the day rules from seeing entries
        // of the previous case.
        september().clear();
    }
}

// Text fields store the raw string without escaping and ask for no rerender. Deletion happens at
// once and removes the entry's draft, and a second delete or an unknown id changes nothing.
TEST_F(EditingFixture, TextsAreStoredAsTypedWithoutRenderingAndDeletionAsksNothing) {
    std::string id = add(EVEN_MONDAY, "Schulassistenz");
    EntryEdit typed =
        changeEntryText(state, "september", id, EntryTextField::Note, "<img src=x onerror=alert(1)>");
    EXPECT_TRUE(typed.changed);
    EXPECT_FALSE(typed.rerender) << "the field keeps its focus and caret";
    EXPECT_EQ(entryWithId(id)["note"], "<img src=x onerror=alert(1)>");
    changeEntryText(state, "september", id, EntryTextField::Activity, "Mathe");
    EXPECT_EQ(entryWithId(id)["activity"], "Mathe");
    EXPECT_TRUE(isBoundAutomaticScheduleEntry(entryWithId(id))) << "texts leave the binding alone";

    // Leaves a half-filled pair so that a draft exists for the deletion to remove.
    changeEntryTimes(state, "september", id, "09:00", "", drafts);
    EntryEdit deleted = deleteEntry(state, "september", id, drafts);
    EXPECT_TRUE(deleted.changed);
    EXPECT_TRUE(september().empty());
    EXPECT_FALSE(drafts.contains(id)) << "its draft goes with it";

    EXPECT_FALSE(deleteEntry(state, "september", id, drafts).changed) << "deleted meanwhile: ignored";
    EXPECT_FALSE(changeEntryText(state, "september", "nicht-da", EntryTextField::Note, "x").changed);
}

// Closing october chain-locks the still open september, and the second round closes september
// itself. In both rounds every kind of edit reports no change, the state equals the snapshot and
// no draft is written.
TEST_F(EditingFixture, NothingChangesInAClosedOrChainLockedMonth) {
    std::string id = add(EVEN_MONDAY, "Schulassistenz");
    Json before = state;
    closeMonth(state, "oktober", TODAY, "2026-11-20T08:00:00.000Z");
    before = state; // september is open but chain-locked by october
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(addEntry(state, "september", EVEN_MONDAY, "Urlaub", newId()).changed);
        EXPECT_FALSE(changeEntryText(state, "september", id, EntryTextField::Note, "x").changed);
        EXPECT_FALSE(changeEntryText(state, "september", id, EntryTextField::Assignment, "Krank").changed);
        EXPECT_FALSE(changeEntryTimes(state, "september", id, "08:00", "09:00", drafts).changed);
        EXPECT_FALSE(deleteEntry(state, "september", id, drafts).changed);
        EXPECT_EQ(state, before);
        EXPECT_TRUE(drafts.empty());
        // The snapshot is retaken after each close, so the next round compares only the effect of
        // the edits.
        closeMonth(state, "september", TODAY, "2026-11-20T08:00:00.000Z");
        before = state;
    }
}
