// The contract-period list of the master data on real records: what a typed field
// stores, the weekday boxes, removal after confirmation, and where a new period
// starts.
#include "app/settings/contractPeriodEditing.h"

#include "calculations/contracts.h"
#include "calculations/month.h"
#include "calculations/recordAccess.h"
#include "settingsFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

using namespace taktwerk;
using taktwerk::testing::SETTINGS_TODAY;
using taktwerk::testing::settingsRecord;

namespace {

// Status after the start date of a period is emptied or made invalid.
constexpr std::string_view MISSING_START =
    "Warnung: Beim Vertragszeitraum fehlt gültig von; Zeitraum bitte prüfen";
// Status when a new period gets no start because an earlier period is open-ended or already runs
// to the end of the school year.
constexpr std::string_view START_NEEDED =
    "Neuer Vertragszeitraum angelegt: Beginn bitte festlegen; ein offener oder bereits bis "
    "Schuljahresende laufender Vertrag verhindert eine eindeutige automatische Fortsetzung";

// The fixture's record with these contract periods instead of its own, repaired.
Json withContracts(Json periods, Json profileContractHours = 27) {
    Json record = settingsRecord();
    record["contractPeriods"] = std::move(periods);
    record["profile"]["contractHours"] = std::move(profileContractHours);
    return normalizeLoadedState(std::move(record), SETTINGS_TODAY);
}

// Label is "Vertrag " plus the id; weekdays default to 1 through 5.
Json period(const std::string& id, const std::string& from, const std::string& to, double hours,
            std::vector<int> weekdays = {1, 2, 3, 4, 5}) {
    return Json{{"id", id},      {"label", "Vertrag " + id}, {"validFrom", from},
                {"validTo", to}, {"hoursPerWeek", hours},    {"workWeekdays", weekdays}};
}

} // namespace

TEST(ContractPeriodEditing, TypedFieldsAreStoredByTheirRules) {
    struct Case {
        const char* name;
        ContractPeriodField field;
        const char* typed;
        Json stored;
        std::string_view status;
        std::optional<std::string> shown;
    };
    // The label is stored verbatim, spaces and markup included. Empty, negative or unreadable
    // hours all store 0, but only the negative case sends "0" back as the shown value. Dates are
    // stored only as valid ISO days; a day that does not exist or the German form stores "".
    // Emptying or invalidating the start also returns the warning.
    const Case cases[] = {
        {"label as typed", ContractPeriodField::Label, " Teilzeit <b>", " Teilzeit <b>", "", {}},
        {"emptied hours", ContractPeriodField::HoursPerWeek, "", 0, "", {}},
        {"negative hours", ContractPeriodField::HoursPerWeek, "-3", 0, "", "0"},
        {"unreadable hours", ContractPeriodField::HoursPerWeek, "zwanzig", 0, "", {}},
        {"hours", ContractPeriodField::HoursPerWeek, "29.25", 29.25, "", {}},
        {"end date", ContractPeriodField::ValidTo, "2027-07-31", "2027-07-31", "", {}},
        {"no such day", ContractPeriodField::ValidTo, "2027-02-29", "", "", {}},
        {"German date form", ContractPeriodField::ValidTo, "31.07.2027", "", "", {}},
        {"start date", ContractPeriodField::ValidFrom, "2026-09-01", "2026-09-01", "", {}},
        {"emptied start warns", ContractPeriodField::ValidFrom, "", "", MISSING_START, {}},
        {"invalid start warns", ContractPeriodField::ValidFrom, "2026-13-01", "", MISSING_START, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh fixture record whose first period has the id "c1".
        Json state = settingsRecord();
        SettingsEdit edit = updateContractPeriod(state, "c1", c.field, c.typed);
        EXPECT_EQ(state["contractPeriods"][0][std::string(contractPeriodFieldName(c.field))], c.stored)
            << c.name;
        EXPECT_EQ(edit.status, c.status) << c.name;
        EXPECT_EQ(edit.shownValue, c.shown) << c.name;
        // Every typed edit counts as changed but does not rerender, so the row keeps the caret.
        EXPECT_TRUE(edit.changed) << c.name;
        EXPECT_FALSE(edit.rerender) << c.name << ": the row keeps the caret";
    }

    // Normalized with an empty start already; emptying it again gives no warning, so the warning
    // marks only a start that goes missing through this edit.
    Json state = withContracts(Json::array({period("1", "", "", 20)}));
    EXPECT_EQ(updateContractPeriod(state, "1", ContractPeriodField::ValidFrom, "").status, "")
        << "a start that was missing before does not warn again";
}

TEST(ContractPeriodEditing, AnUnknownPeriodIsIgnoredByTheFields) {
    Json state = settingsRecord();
    Json before = state;
    // An unknown id is not an error for the fields: nothing changes, no value is shown back, and
    // no status is given.
    SettingsEdit edit = updateContractPeriod(state, "gone", ContractPeriodField::HoursPerWeek, "-5");
    EXPECT_FALSE(edit.changed);
    EXPECT_EQ(edit.shownValue, std::nullopt);
    EXPECT_EQ(state, before);
}

TEST(ContractPeriodEditing, AnEndBeforeTheStartIsStoredAndReportedByTheMonth) {
    Json state = settingsRecord();
    updateContractPeriod(state, "c1", ContractPeriodField::ValidFrom, "2026-10-01");
    // The field accepts an end before the start; the conflict is reported only when the month is
    // computed.
    updateContractPeriod(state, "c1", ContractPeriodField::ValidTo, "2026-09-30");
    EXPECT_EQ(state["contractPeriods"][0]["validTo"], "2026-09-30");
    Json month = computeMonth(state, "oktober", SETTINGS_TODAY);
    std::vector<std::string> warnings;
    // Month warnings are collected as plain texts so that the exact message, with its German date
    // forms, can be searched for.
    for (const Json& warning : listMember(month, "warnings")) {
        warnings.push_back(std::string(textOf(warning)));
    }
    EXPECT_NE(
        std::find(warnings.begin(), warnings.end(),
                  "Vertrag 1: Ende liegt vor Beginn (1.10.2026-30.9.2026); Vertragszeitraum korrigieren."),
        warnings.end());
}

TEST(ContractPeriodEditing, WeekdayBoxesKeepAtLeastOneDayPerPeriod) {
    Json state =
        withContracts(Json::array({period("1", "2026-08-13", "", 20, {1, 3}), period("2", "", "", 10)}));
    // Period 1 works on {1, 3}; unticking 3 leaves {1} and returns no rerender, so the boxes stay
    // as the user left them.
    auto first = updateContractWorkdays(state, "1", 3, false);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->changed);
    EXPECT_FALSE(first->rerender) << "the boxes stay as the user left them";
    EXPECT_EQ(state["contractPeriods"][0]["workWeekdays"], Json::array({1}));

    Json before = state;
    // Unticking the last day is refused with shownChecked true so the box is ticked again, and the
    // state is unchanged.
    auto refused = updateContractWorkdays(state, "1", 1, false);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status,
              "Mindestens ein Arbeitstag für Sollzeit und Urlaub muss je Vertragszeitraum ausgewählt sein");
    EXPECT_EQ(refused->shownChecked, true);
    EXPECT_EQ(state, before);

    // Ticking 5 changes only period 1; the other period and the profile keep their weekdays.
    ASSERT_TRUE(updateContractWorkdays(state, "1", 5, true));
    EXPECT_EQ(state["contractPeriods"][0]["workWeekdays"], Json::array({1, 5}));
    EXPECT_EQ(state["contractPeriods"][1]["workWeekdays"], Json::array({1, 2, 3, 4, 5}))
        << "only that period";
    EXPECT_EQ(state["profile"]["workWeekdays"], Json::array({1, 2, 3, 4, 5})) << "not the profile";

    before = state;
    // An unknown period id and weekdays outside 1 to 5 are returned as errors, even when ticking,
    // and leave the state as it was.
    for (auto [id, weekday, message] :
         {std::tuple{"9", 1, "Unbekannter Vertragszeitraum."}, std::tuple{"1", 6, "Unbekannter Wochentag."},
          std::tuple{"1", 0, "Unbekannter Wochentag."}}) {
        auto failed = updateContractWorkdays(state, id, weekday, true);
        ASSERT_FALSE(failed) << id << " " << weekday;
        EXPECT_EQ(failed.error(), message);
    }
    EXPECT_EQ(state, before);
}

TEST(ContractPeriodEditing, RemovalAsksWithTheLabelAndTheLastPeriodCanGo) {
    Json state = withContracts(Json::array({period("1", "2026-08-13", "", 20)}));
    state["contractPeriods"][0]["label"] = "";
    Json before = state;
    // Without confirmation only the question comes back and nothing is removed; an empty label
    // falls back to a generic question.
    auto asked = deleteContractPeriod(state, "1", false);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->confirmQuestion, "Vertragszeitraum wirklich entfernen?");
    EXPECT_EQ(state, before);

    // A set label is put into the question as typed, angle brackets included.
    state["contractPeriods"][0]["label"] = "Vertrag <1>";
    EXPECT_EQ(deleteContractPeriod(state, "1", false)->confirmQuestion, "Vertrag <1> wirklich entfernen?");

    // Confirmed removal may empty the list; hours for a date then fall back to the profile's 27.
    auto removed = deleteContractPeriod(state, "1", true);
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->changed && removed->rerender);
    EXPECT_EQ(state["contractPeriods"], Json::array());
    EXPECT_EQ(contractHoursForDate(state, "2026-10-01"), 27) << "the profile's standard hours apply";

    // Removing the same id again is an error, unlike the field edits, which ignore unknown ids.
    auto unknown = deleteContractPeriod(state, "1", true);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "Unbekannter Vertragszeitraum.");
}

TEST(ContractPeriodEditing, ANewPeriodContinuesAfterTheExistingOnes) {
    struct Case {
        const char* name;
        Json periods;
        Json profileHours;
        const char* start;
        Json hours;
        Json weekdays;
        std::string_view status;
    };
    // Worked case: periods ending 2026-09-30 and 2027-01-31 give a start of 2027-02-01, the
    // weekdays {1, 2, 3} of the latest period, and the profile's 27 hours rather than that
    // period's 25. When no start is derived, the weekdays fall back to 1 through 5: an end of
    // 2027-08-31 leaves no start, while 2027-08-30 gives 2027-08-31. Empty profile hours store 0.
    const Case cases[] = {
        {"no period: the first school day after the summer vacation", Json::array(), 27.5, "2026-08-13", 27.5,
         Json::array({1, 2, 3, 4, 5}), ""},
        {"after an open-ended period: no start", Json::array({period("1", "2026-08-13", "", 20, {2, 4})}), 27,
         "", 27, Json::array({1, 2, 3, 4, 5}), START_NEEDED},
        {"after closed periods: the day after the latest end",
         Json::array({period("1", "2026-08-13", "2026-09-30", 20),
                      period("2", "2026-10-01", "2027-01-31", 25, {1, 2, 3})}),
         27, "2027-02-01", 27, Json::array({1, 2, 3}), ""},
        {"a period reaching the end of August: no start",
         Json::array({period("1", "2026-08-13", "2027-08-31", 20)}), 27, "", 27, Json::array({1, 2, 3, 4, 5}),
         START_NEEDED},
        {"one day left", Json::array({period("1", "2026-08-13", "2027-08-30", 20, {1, 2})}), 27, "2027-08-31",
         27, Json::array({1, 2}), ""},
        {"empty standard hours give 0", Json::array(), "", "2026-08-13", 0, Json::array({1, 2, 3, 4, 5}), ""},
    };
    for (const Case& c : cases) {
        Json state = withContracts(c.periods, c.profileHours);
        // The new label numbers the period by the count after adding, "Vertrag 1" for an empty
        // list.
        std::size_t count = state["contractPeriods"].size();
        // The id comes from the supplied generator, so the test fixes it to "new".
        SettingsEdit edit = addContractPeriod(state, [] { return "new"; });
        ASSERT_EQ(state["contractPeriods"].size(), count + 1) << c.name;
        const Json& added = state.at("contractPeriods").back();
        EXPECT_EQ(added.at("id"), "new") << c.name;
        EXPECT_EQ(added.at("label"), "Vertrag " + std::to_string(count + 1)) << c.name;
        EXPECT_EQ(added.at("validFrom"), c.start) << c.name;
        EXPECT_EQ(added.at("validTo"), "") << c.name << ": open-ended";
        EXPECT_EQ(added.at("hoursPerWeek"), c.hours) << c.name;
        EXPECT_EQ(added.at("workWeekdays"), c.weekdays) << c.name;
        EXPECT_EQ(edit.status, c.status) << c.name;
        EXPECT_TRUE(edit.changed && edit.rerender) << c.name;
    }
}

TEST(ContractPeriodEditing, AfterANewOpenEndedPeriodTheNextOneHasNoStart) {
    // The first added period gets the derived start and is open-ended, so the second gets no
    // start, the next label and the START_NEEDED status.
    Json state = withContracts(Json::array());
    addContractPeriod(state, [] { return "a"; });
    SettingsEdit second = addContractPeriod(state, [] { return "b"; });
    EXPECT_EQ(state["contractPeriods"][0]["validFrom"], "2026-08-13");
    EXPECT_EQ(state["contractPeriods"][1]["label"], "Vertrag 2");
    EXPECT_EQ(state["contractPeriods"][1]["validFrom"], "");
    EXPECT_EQ(second.status, START_NEEDED);
}
