// The open points of the school year as the warnings page lists them: gaps of the
// master data and the timetable, month warnings as cards, acknowledged notices left
// out and stale acknowledgements pruned.
#include "app/warningCollection.h"

#include "app/router.h"
#include "appFixture.h"
#include "calculations/accountingContext.h"
#include "calculations/catalogues.h"
#include "calculations/closedMonths.h"
#include "calculations/overview.h"
#include "monthFixture.h"

#include <algorithm>

using namespace taktwerk;
using namespace taktwerk::testing;

namespace {

const std::string OUTSIDE_HOURS = "BV: 14.9.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00.";
// The acknowledgement key joins the school year start, the month key and the full warning text
// with "|". A stored key only matches while that exact notice text is still produced.
const std::string OUTSIDE_HOURS_KEY = "2026|september|" + OUTSIDE_HOURS;

// The fixture year with 30 days of leave, none entered, and one early start on 14 September.
Json recordWithOpenPoints() {
    // The 05:30 start lies before the 06:00 beginning of the regular frame, which produces the
    // OUTSIDE_HOURS notice in September.
    Json record =
        withEntries(baseRecord(), {entry("2026-09-14", "Schulassistenz", "05:30", "13:40")}, "2026-09-16");
    record["profile"]["vacationDays"] = 30;
    return record;
}

const WarningItem* findItem(const std::vector<WarningItem>& items, const std::string& id) {
    auto found =
        std::find_if(items.begin(), items.end(), [&](const WarningItem& item) { return item.id == id; });
    // The returned pointer points into items, so it is only valid while that vector lives
    // unchanged. It is nullptr when no id matches.
    return found == items.end() ? nullptr : &*found;
}

} // namespace

TEST(WarningCollection, PeriodsWithoutStartAreConfigurationItems) {
    // c1 has a blank label and an empty start, c2 has a start, and p1 has no validFrom key at all,
    // so only c1 and p1 should be reported.
    Json record = Json::parse(R"({
      "contractPeriods": [{"id": "c1", "label": " ", "validFrom": ""},
                          {"id": "c2", "label": "Vertrag 2", "validFrom": "2026-08-01"}],
      "schedulePeriods": [{"id": "p1", "label": "Herbstplan"}]
    })");
    std::vector<WarningItem> items = configurationWarningItems(record);
    // c2 has a start date, so it yields no item and only two remain.
    ASSERT_EQ(items.size(), 2u);

    EXPECT_EQ(items[0].id, "config-contract-c1");
    // The blank label " " falls back to the generic "Vertragszeitraum", while the schedule item
    // below uses its own label "Herbstplan".
    EXPECT_EQ(items[0].warning, "Vertragszeitraum: Gültig-von-Datum fehlt; Vertragszeitraum bitte prüfen.");
    EXPECT_EQ(items[0].monthLabel, "Stammdaten");
    EXPECT_EQ(items[0].targetView, "settings");
    EXPECT_EQ(items[0].severity, "warning");
    EXPECT_TRUE(configurationWarningArea(items[0], "contract"));

    EXPECT_EQ(items[1].id, "config-schedule-p1");
    EXPECT_EQ(items[1].warning, "Herbstplan: Gültig-von-Datum fehlt; Stundenplanzeitraum bitte prüfen.");
    EXPECT_EQ(items[1].monthLabel, "Stundenplan");
    EXPECT_EQ(items[1].targetView, "schedule");
    EXPECT_TRUE(configurationWarningArea(items[1], "schedule"));
    EXPECT_FALSE(configurationWarningArea(items[1], "contract"));

    for (const WarningItem& item : items) {
        EXPECT_TRUE(isConfigurationWarningItem(item)) << item.id;
        // Configuration items carry no month key, which keeps them apart from the month cards.
        EXPECT_TRUE(item.monthKey.empty()) << item.id;
    }
}

TEST(WarningCollection, MonthWarningsBecomeCardsInMonthOrder) {
    // collectStateWarnings takes the record together with month groups computed for the same
    // record and the same today.
    StateWarnings collected = collectStateWarnings(recordWithOpenPoints(),
                                                   monthWarningGroups(recordWithOpenPoints(), "2026-09-16"));
    EXPECT_FALSE(collected.prunedAcknowledgements.has_value()) << "nothing stored, nothing to prune";

    // A month item's id is the month key, a "-" and the full warning text.
    const WarningItem* early = findItem(collected.items, "september-" + OUTSIDE_HOURS);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->monthKey, "september");
    EXPECT_EQ(early->monthLabel, "September 2026");
    EXPECT_EQ(early->date, "2026-09-14");
    EXPECT_EQ(early->severity, "notice");
    EXPECT_TRUE(early->isBv);
    EXPECT_EQ(early->compact, "14.9.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00.");
    // Only the "BV: "-prefixed notice gets an acknowledgement key and the notice severity. Its
    // compact text drops the prefix.
    EXPECT_EQ(early->acknowledgementKey, OUTSIDE_HOURS_KEY);

    // Five expected leave days are shortened to their count and the first and last day.
    const std::string autumn = "Herbstferien: nach Betriebsvereinbarung erwartet 12.10.2026, 13.10.2026, "
                               "14.10.2026, 15.10.2026, 16.10.2026.";
    const WarningItem* leave = findItem(collected.items, "oktober-" + autumn);
    ASSERT_NE(leave, nullptr);
    // Five consecutive leave days are compressed to their count and the first and last date, "5
    // Tage: 12.10.2026 - 16.10.2026".
    EXPECT_EQ(leave->compact,
              "Herbstferien: nach Betriebsvereinbarung erwartet 5 Tage: 12.10.2026 - 16.10.2026.");
    EXPECT_EQ(leave->severity, "warning");
    // The item date is the first listed day, 12 October.
    EXPECT_EQ(leave->date, "2026-10-12");
    EXPECT_FALSE(leave->isBv);
    EXPECT_TRUE(leave->acknowledgementKey.empty());

    const WarningItem* missing =
        findItem(collected.items, "september-15.9.2026: Planzeit vorhanden, aber kein Eintrag.");
    ASSERT_NE(missing, nullptr) << "a past school day without entry";
    EXPECT_EQ(findItem(collected.items, "september-17.9.2026: Planzeit vorhanden, aber kein Eintrag."),
              nullptr)
        << "a day after today is not missing yet";

    // monthIndex must never go down from one item to the next. previous starts at 0, so the first
    // item only needs a non-negative index.
    int previous = 0;
    for (const WarningItem& item : collected.items) {
        int index = monthIndex(item.monthKey);
        EXPECT_GE(index, previous) << item.id;
        previous = index;
    }
}

TEST(WarningCollection, AcknowledgedNoticesAreLeftOutAndStaleKeysPruned) {
    Json record = recordWithOpenPoints();
    // staleKey names a notice that the record no longer produces. otherYearKey carries the prefix
    // of another school year, 2025.
    const std::string staleKey = "2026|september|BV: 1.9.2026: Eintrag liegt auf einem Feiertag.";
    const std::string otherYearKey = "2025|oktober|BV: 6.10.2025: Eintrag liegt auf einem Feiertag.";
    record["warningAcknowledgements"] = {{OUTSIDE_HOURS_KEY, "2026-09-15T08:00:00.000Z"},
                                         {staleKey, "2026-09-02T08:00:00.000Z"},
                                         {otherYearKey, "2025-10-07T08:00:00.000Z"}};
    StateWarnings collected = collectStateWarnings(record, monthWarningGroups(record, "2026-09-16"));
    // An acknowledged notice is dropped from the item list altogether.
    EXPECT_EQ(findItem(collected.items, "september-" + OUTSIDE_HOURS), nullptr);
    ASSERT_TRUE(collected.prunedAcknowledgements);
    // The pruned map keeps the key of a notice that is still produced and leaves out the stale
    // one.
    EXPECT_TRUE(collected.prunedAcknowledgements->contains(OUTSIDE_HOURS_KEY));
    EXPECT_TRUE(collected.prunedAcknowledgements->contains(otherYearKey)) << "other school years stay";
    EXPECT_FALSE(collected.prunedAcknowledgements->contains(staleKey)) << "no such notice any more";

    record["warningAcknowledgements"] = *collected.prunedAcknowledgements;
    // Once the pruned map is stored, a second pass has nothing to drop and reports no value. A
    // value therefore appears only when pruning would change the stored map.
    EXPECT_FALSE(collectStateWarnings(record, monthWarningGroups(record, "2026-09-16"))
                     .prunedAcknowledgements.has_value());
}

TEST_F(ControllerFixture, WarningsPageConfirmsNoticesOfAnyMonthAndOpensTheirDay) {
    Router router(controller, applicationActions());
    folder.confirmAllNotices();
    clock.advance(std::chrono::hours{24 * 15}); // 16 September
    controller.startPage();
    controller.enterUnlocked(recordWithOpenPoints());
    controller.takeAnswer();

    RoutedAnswer shown = router.runAction(R"({"action":"switchView","args":{"view":"warnings"}})");
    ASSERT_EQ(shown.httpStatus, 200);
    const Answer& page = shown.answer;
    // The count text is copied here and later parsed with stoi, so the change after each action
    // can be checked in whole numbers.
    const std::string countBefore = page.regions().at("warningsNavCount");
    const std::string& cards = page.regions().at("warningsPage");
    EXPECT_NE(cards.find("September 2026 · 14.9.2026"), std::string::npos) << "month label and date";
    EXPECT_NE(cards.find(R"(data-action="applyBvVacation")"), std::string::npos) << "leave can be entered";
    EXPECT_NE(cards.find(R"(data-action="acknowledgeWarning")"), std::string::npos);

    // The month view shows August; the notice of September is confirmed from the page.
    Json body = {{"action", "acknowledgeWarning"}, {"args", {{"key", OUTSIDE_HOURS_KEY}}}};
    RoutedAnswer confirmed = router.runAction(body.dump());
    // On failure, the answer's status text is printed alongside the HTTP status.
    ASSERT_EQ(confirmed.httpStatus, 200) << confirmed.answer.status().value_or("");
    EXPECT_TRUE(controller.state()["warningAcknowledgements"].contains(OUTSIDE_HOURS_KEY));
    const std::string card = "data-item-id=\"september-" + OUTSIDE_HOURS + "\"";
    // The card is searched for by its data-item-id attribute, which holds the same id as the item.
    EXPECT_EQ(confirmed.answer.regions().at("warningsPage").find(card), std::string::npos);
    // Confirming one notice lowers the navigation count by exactly one.
    EXPECT_EQ(std::stoi(confirmed.answer.regions().at("warningsNavCount")), std::stoi(countBefore) - 1);

    // Marked as seen by mistake: listed apart and shown again on request.
    const std::string& seen = confirmed.answer.regions().at("warningsPage");
    EXPECT_NE(seen.find("Als gesehen markierte Hinweise (1)"), std::string::npos);
    body = {{"action", "unacknowledgeWarning"}, {"args", {{"key", OUTSIDE_HOURS_KEY}}}};
    RoutedAnswer reopened = router.runAction(body.dump());
    ASSERT_EQ(reopened.httpStatus, 200);
    EXPECT_FALSE(controller.state()["warningAcknowledgements"].contains(OUTSIDE_HOURS_KEY));
    // Showing the notice again restores the count to its value before the confirmation.
    EXPECT_EQ(reopened.answer.regions().at("warningsNavCount"), countBefore);
    EXPECT_EQ(reopened.answer.regions().at("warningsPage").find("Als gesehen markierte"), std::string::npos);
    EXPECT_NE(reopened.answer.regions().at("warningsPage").find(card), std::string::npos);
    // Unacknowledging a key that is not stored is refused with a status message.
    EXPECT_EQ(router.runAction(body.dump()).answer.status(),
              "Dieser Hinweis ist nicht als gesehen markiert.");

    // "öffnen" of a month item: the month becomes active and its day is highlighted.
    RoutedAnswer opened =
        router.runAction(R"({"action":"openMonth","args":{"monthKey":"oktober","date":"2026-10-12"}})");
    ASSERT_EQ(opened.httpStatus, 200);
    EXPECT_EQ(controller.viewState().activeMonth, "oktober");
    EXPECT_EQ(controller.viewState().activeView, "month");
    const Json highlight = {{"type", "highlight"}, {"id", "day-2026-10-12"}};
    const Json& effects = opened.answer.effects();
    // openMonth sets the active month and the month view, and adds a highlight effect whose id is
    // "day-" followed by the ISO date.
    EXPECT_NE(std::find(effects.begin(), effects.end(), highlight), effects.end()) << effects.dump();

    // An unknown month key is rejected with 400.
    EXPECT_EQ(router.runAction(R"({"action":"openMonth","args":{"monthKey":"brumaire"}})").httpStatus, 400);
    // A date that is not in ISO form is also rejected with 400, even with a valid month key.
    EXPECT_EQ(router.runAction(R"({"action":"openMonth","args":{"monthKey":"maerz","date":"12.3.2027"}})")
                  .httpStatus,
              400);
}

TEST(WarningCollection, OverviewRowsGiveTheSameMonthWarnings) {
    // The dashboard hands the overview's month results to the warnings cache; they must
    // be the groups the warnings page computes itself, closed months included.
    Json record = recordWithOpenPoints();
    closeMonth(record, "august", "2026-09-16", "2026-09-16T08:00:00.000Z");
    std::vector<MonthWarningGroup> direct = monthWarningGroups(record, "2026-09-16");
    AccountingContext context(record);
    // The second overload reads the month results of an overview computed from an
    // AccountingContext over the same record and the same today.
    std::vector<MonthWarningGroup> fromOverview = monthWarningGroups(computeOverview(context, "2026-09-16"));
    ASSERT_EQ(direct.size(), fromOverview.size());
    for (std::size_t index = 0; index < direct.size(); ++index) {
        EXPECT_EQ(direct[index].monthKey, fromOverview[index].monthKey);
        // The groups are compared in order by month key and by the full warning list of each
        // month.
        EXPECT_EQ(direct[index].warnings, fromOverview[index].warnings) << direct[index].monthKey;
    }
    // At least one month must hold warnings, so the equality above is not met trivially by empty
    // lists.
    EXPECT_TRUE(std::any_of(direct.begin(), direct.end(),
                            [](const MonthWarningGroup& group) { return !group.warnings.empty(); }));
}
