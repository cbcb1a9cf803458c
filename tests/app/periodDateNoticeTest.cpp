// The hint while the dates of a contract or timetable period are typed: an end
// before the start and an overlap with another period are named, the dates are kept.
#include "app/periods/periodDateNotice.h"

#include "app/schedule/scheduleEditing.h"
#include "app/settings/contractPeriodEditing.h"
#include "settingsFixture.h"

#include <gtest/gtest.h>

using namespace taktwerk;

namespace {

// The exact wording for an end before its start. It is shared by the table and by the contract
// editor check, so both paths must produce this text.
const std::string REVERSED = "Hinweis: „gültig bis“ liegt vor „gültig von“; Zeitraum bitte prüfen.";

// Uses the label also as the id, so an overlap notice can name the other period by it. An empty
// date string stands for a date not yet set.
Json period(const char* label, const char* from, const char* to) {
    return Json{{"id", label}, {"label", label}, {"validFrom", from}, {"validTo", to}};
}

} // namespace

// Each case asks for the notice of period 0 against the rest. A shares 2026-12-31 with B's start,
// and that single common day already counts as an overlap. B without a start gives no notice. A
// blank label " " falls back to the generic wording. B running from 10-01 back to 09-01 overlaps
// nothing, although both its dates lie inside A.
TEST(PeriodDateNotice, NamesAReversedRangeOrTheFirstOverlap) {
    struct Case {
        const char* name;
        Json periods;
        const char* notice;
    };
    const Case cases[] = {
        {"one after the other",
         Json::array({period("A", "2026-08-01", "2026-12-31"), period("B", "2027-01-01", "")}), ""},
        {"no start yet", Json::array({period("A", "2026-08-01", ""), period("B", "", "2026-09-01")}), ""},
        {"end before start", Json::array({period("A", "2026-08-01", "2026-07-31")}), REVERSED.c_str()},
        {"shared last day",
         Json::array({period("A", "2026-08-01", "2026-12-31"), period("B", "2026-12-31", "2027-08-31")}),
         "Hinweis: Der Zeitraum überschneidet sich mit „B“; Zeitraum bitte prüfen."},
        {"an open end reaches a later period",
         Json::array({period("A", "2026-08-01", ""), period("B", "2027-02-01", "2027-03-01")}),
         "Hinweis: Der Zeitraum überschneidet sich mit „B“; Zeitraum bitte prüfen."},
        {"other without label", Json::array({period("A", "2026-08-01", ""), period(" ", "2026-09-01", "")}),
         "Hinweis: Der Zeitraum überschneidet sich mit einem anderen Zeitraum; Zeitraum bitte prüfen."},
        {"a reversed other period overlaps nothing",
         Json::array({period("A", "2026-08-01", "2026-12-31"), period("B", "2026-10-01", "2026-09-01")}), ""},
    };
    // The case name is streamed so that a failing row can be identified.
    for (const Case& c : cases) {
        EXPECT_EQ(periodDateNotice(c.periods, 0), c.notice) << c.name;
    }
}

// The contract editor reports the reversed range as its status but stores the typed date anyway.
// The timetable check runs again on every edit.
TEST(PeriodDateNotice, EditorsStoreTheDateAndShowTheHint) {
    Json state = taktwerk::testing::settingsRecord();
    SettingsEdit contract = updateContractPeriod(state, "c1", ContractPeriodField::ValidTo, "2026-07-01");
    EXPECT_EQ(contract.status, REVERSED);
    EXPECT_EQ(state["contractPeriods"][0]["validTo"], "2026-07-01") << "kept as typed";

    // Moving p2's start to 2026-12-01 overlaps the fixture period labelled "Stundenplan 1". The
    // later move to 2027-01-01 clears the message again.
    ScheduleEdit timetable =
        changeSchedulePeriodField(state, "p2", SchedulePeriodField::ValidFrom, "2026-12-01");
    EXPECT_EQ(timetable.message,
              "Hinweis: Der Zeitraum überschneidet sich mit „Stundenplan 1“; Zeitraum bitte prüfen.");
    // The hint does not block the edit: the date is still counted as a change.
    EXPECT_TRUE(timetable.changed);
    timetable = changeSchedulePeriodField(state, "p2", SchedulePeriodField::ValidFrom, "2027-01-01");
    EXPECT_EQ(timetable.message, "");
}
