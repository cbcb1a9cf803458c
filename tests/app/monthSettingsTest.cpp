// Closing and reopening months, and the paid-out plus hours, on real records: the
// checks in their order with their messages, the confirmation before reopening, and
// what is stored.
#include "app/month/monthSettings.h"

#include "app/month/monthAccess.h"
#include "calculations/recordAccess.h"
#include "monthFixture.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using taktwerk::testing::baseRecord;
using taktwerk::testing::entry;
using taktwerk::testing::withEntries;

namespace {

// Fixed timestamp passed to every toggle, so the closedAt written on closing can be compared
// exactly.
constexpr const char* NOW = "2026-12-01T09:00:00.000Z";

// A school-year record, normalised as on unlock on 2026-12-01, holding the given entries.
Json yearState(const std::vector<Json>& entries = {}) {
    return withEntries(baseRecord(), entries, "2026-12-01");
}

// Passes NOW through to toggleMonthClosed. confirmed defaults to false, so reopening a closed
// month first only asks, and a second call with true performs it.
MonthSettingChange toggle(Json& state, std::string_view month, std::string_view today,
                          bool confirmed = false) {
    return toggleMonthClosed(state, month, today, NOW, confirmed);
}

// Uses 2027-09-15 as today, after the school year has ended, so no month is refused for not having
// ended yet. The months must be given from August forward, because open earlier months block
// closing a later one.
void closeInOrder(Json& state, std::initializer_list<std::string_view> months) {
    for (std::string_view month : months) {
        MonthSettingChange change = toggle(state, month, "2027-09-15");
        // ASSERT in a void helper returns only from the helper. The month and the alert in the
        // message show which close failed and why.
        ASSERT_TRUE(change.changed) << month << ": " << change.alert;
    }
}

} // namespace

TEST(MonthClosing, RefusalsComeInTheirOrderWithTheirMessages) {
    Json state = yearState();
    Json before = state;
    // Today is October's last day, which still counts as not ended. The message names the end
    // date.
    MonthSettingChange early = toggle(state, "oktober", "2026-10-31");
    EXPECT_EQ(early.status, "Monat kann noch nicht gesperrt werden: Oktober 2026 endet erst am 31.10.2026.");
    EXPECT_EQ(early.alert, early.status) << "also in a message box";
    EXPECT_FALSE(early.changed);

    // November has ended by 2026-12-01, but August to October are still open, so the refusal lists
    // them in calendar order.
    MonthSettingChange earlier = toggle(state, "november", "2026-12-01");
    EXPECT_EQ(earlier.status,
              "Monat kann noch nicht gesperrt werden. Zuerst die vorherigen Monate abschließen: "
              "August 2026, September 2026, Oktober 2026.");
    // Compares the whole state after both refusals.
    EXPECT_EQ(state, before) << "a refusal changes nothing";

    // august2 is the second August of the school year, 2027. Dates in messages drop leading zeros,
    // as in 31.8.2027.
    MonthSettingChange august2 = toggle(state, "august2", "2027-08-31");
    EXPECT_TRUE(august2.status.ends_with(": August 2027 endet erst am 31.8.2027.")) << august2.status;

    // With the contract starting in October, August and September have no accounting dates and
    // drop out of the months that must be closed first.
    Json later = baseRecord();
    later["contractPeriods"][0]["validFrom"] = "2026-10-01";
    Json lateContract = withEntries(later, {}, "2026-12-01");
    EXPECT_EQ(
        toggle(lateContract, "november", "2026-12-01").status,
        "Monat kann noch nicht gesperrt werden. Zuerst die vorherigen Monate abschließen: Oktober 2026.")
        << "months before the first contract need no closing";

    // enabledSchoolYears keeps 2031 through normalisation, which the ASSERT confirms before the
    // refusal for the incomplete holiday calendar is checked.
    Json future = baseRecord();
    future["schoolYearStart"] = 2031;
    future["enabledSchoolYears"] = Json::array({2031});
    Json noCalendar = withEntries(future, {}, "2031-12-01");
    ASSERT_EQ(noCalendar["schoolYearStart"], 2031);
    EXPECT_EQ(
        toggle(noCalendar, "august", "2031-12-01").status,
        "Monat kann nicht gesperrt werden: Für 2031/2032 ist kein vollständiger Ferienkalender hinterlegt. "
        "Bitte in den Stammdaten einen vollständigen Ferien-iCal importieren oder das Schuljahr "
        "deaktivieren.");
}

TEST(MonthClosing, ErrorsBlockClosingAndTheMessageBoxListsFiveOfThem) {
    std::vector<Json> entries;
    // Seven weekday entries with an empty assignment give one error each.
    for (const char* date :
         {"2026-08-03", "2026-08-04", "2026-08-05", "2026-08-06", "2026-08-07", "2026-08-10", "2026-08-11"}) {
        entries.push_back(entry(date, "", "08:00", "09:00"));
    }
    Json state = yearState(entries);
    MonthSettingChange refused = toggle(state, "august", "2026-12-01");
    EXPECT_EQ(refused.status, "Monat kann nicht gesperrt werden: 7 Fehler müssen zuerst korrigiert werden.");
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits the alert at each newline. The piece after the last newline is added after the loop.
    for (std::size_t end; (end = refused.alert.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(refused.alert.substr(start, end - start));
    }
    lines.push_back(refused.alert.substr(start));
    // Status line, blank line, five error lines and a closing ellipsis make eight lines for seven
    // errors.
    ASSERT_EQ(lines.size(), 8u) << refused.alert;
    EXPECT_EQ(lines[0], refused.status);
    EXPECT_EQ(lines[1], "");
    // The first listed error names the earliest entry's date, 3.8.2026.
    EXPECT_NE(lines[2].find("3.8.2026"), std::string::npos);
    EXPECT_EQ(lines[7], "…");
    EXPECT_FALSE(isMonthClosed(state, "august"));
}

TEST(MonthClosing, ClosesInOrderAndReopensBackwardsAfterConfirmation) {
    Json state = yearState({entry("2026-10-14", "Sonstiges", "14:00", "15:00")});
    // October holds an entry; August to December are closed in order.
    closeInOrder(state, {"august", "september", "oktober", "november", "dezember"});
    const Json& october = state["monthSettings"]["oktober"];
    EXPECT_EQ(october["closed"], true);
    EXPECT_EQ(october["closedAt"], NOW);
    // Closing freezes a snapshot object of the month, and the closed month becomes read-only.
    EXPECT_TRUE(october["closedSnapshot"].is_object());
    EXPECT_TRUE(isMonthReadOnly(state, "oktober"));

    // Reopening October is refused while November and December are closed. The same text goes to
    // the message box.
    MonthSettingChange blocked = toggle(state, "oktober", "2027-09-15");
    EXPECT_EQ(blocked.status,
              "Monat kann nicht entsperrt werden, solange spätere Monate abgeschlossen sind: "
              "November 2026, Dezember 2026. Zuerst die späteren Monate rückwärts entsperren.");
    EXPECT_EQ(blocked.alert, blocked.status);

    // Without confirmation the call only sets askToConfirm and leaves the month closed. Repeating
    // it with confirmed=true reopens it, from December backwards.
    MonthSettingChange asked = toggle(state, "dezember", "2027-09-15");
    EXPECT_TRUE(asked.askToConfirm);
    EXPECT_FALSE(asked.changed);
    EXPECT_TRUE(isMonthClosed(state, "dezember")) << "nothing before the answer";
    EXPECT_TRUE(toggle(state, "dezember", "2027-09-15", true).changed);
    EXPECT_TRUE(toggle(state, "november", "2027-09-15", true).changed);
    EXPECT_TRUE(toggle(state, "oktober", "2027-09-15", true).changed);
    // Reopening resets closedAt to an empty string and removes the snapshot key altogether.
    const Json& reopened = state["monthSettings"]["oktober"];
    EXPECT_EQ(reopened["closed"], false);
    EXPECT_EQ(reopened["closedAt"], "");
    EXPECT_FALSE(reopened.contains("closedSnapshot"));
    EXPECT_FALSE(isMonthReadOnly(state, "oktober"));

    // A record in which a later month was closed while earlier ones stayed open.
    Json imported = yearState();
    // Only februar is closed: a closed later month locks every earlier month as read-only, while
    // März after it stays editable.
    imported["monthSettings"]["februar"] = Json{{"closed", true}};
    EXPECT_TRUE(isMonthChainLocked(imported, "oktober"));
    EXPECT_TRUE(isMonthReadOnly(imported, "oktober"));
    EXPECT_FALSE(isMonthReadOnly(imported, "maerz"));
}

TEST(PaidPlusHours, StoresAFiniteNumberOfAtLeastZero) {
    struct Case {
        const char* typed;
        double stored;
        bool reset;
    };
    // Each case holds the typed text, the number stored and whether the input field is reset.
    // Negative input is clamped to 0 and resets the field. Empty, unparseable and overflowing text
    // (1e400) store 0 without a reset, and surrounding spaces are ignored.
    const Case cases[] = {
        {"2.5", 2.5, false}, {"", 0, false},  {"-3", 0, true},    {"abc", 0, false},
        {"1e400", 0, false}, {"0", 0, false}, {"  7 ", 7, false},
    };
    for (const Case& c : cases) {
        // A fresh state per case, so a value stored by an earlier case cannot mask a later one.
        Json state = yearState();
        PaidPlusHoursChange change = setPaidPlusHours(state, "oktober", c.typed);
        EXPECT_TRUE(change.changed) << c.typed;
        EXPECT_EQ(change.resetField, c.reset) << c.typed;
        EXPECT_EQ(state["monthSettings"]["oktober"]["paidPlusHours"].get<double>(), c.stored) << c.typed;
    }
    Json state = yearState();
    // Closing August makes it read-only, so the setter reports no change and the state stays equal
    // as a whole.
    closeInOrder(state, {"august", "september"});
    Json before = state;
    EXPECT_FALSE(setPaidPlusHours(state, "august", "5").changed) << "read-only";
    EXPECT_EQ(state, before);
}
