// The toolbar's school-year selector and "Vorjahr übernehmen" through the page
// protocol: what the selectors show after a switch, that the switch is written at
// once, and the messages of the timetable take-over.
#include "app/router.h"
#include "app/saveTarget.h"
#include "appFixture.h"
#include "settingsFixture.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using taktwerk::testing::ControllerFixture;
using taktwerk::testing::CountingSaveTarget;
using taktwerk::testing::settingsRecord;

namespace {

// Drives the controller through the same router and action list the page uses. CountingSaveTarget
// counts flushes and save requests, so each test can tell whether a switch was written at once or
// only asked for.
struct SchoolYearSwitch : ControllerFixture {
    Router router{controller, applicationActions()};
    CountingSaveTarget saves;

    // The master data record (2026 current, 2026 and 2027 active, 2027 archived)
    // with a second entry and 2028 active too.
    void open() {
        Json record = settingsRecord();
        // 2028 joins the enabled years, so the selector offers 2026, 2027 and 2028; the refusal
        // test relies on 2025 and 2030 staying outside this list.
        record["enabledSchoolYears"] = {2026, 2027, 2028};
        record["scheduleHistory"].erase("2027"); // no timetable of 2027 was left behind yet
        // Dated 2027-03-01, this entry belongs to school year 2026/27. Its activity text is the
        // marker that must vanish from the table in 2028 and come back in 2026.
        record["entries"]["maerz"] = Json::array({Json{{"id", "e1"},
                                                       {"date", "2027-03-01"},
                                                       {"assignment", "Sonstiges"},
                                                       {"from", "08:00"},
                                                       {"to", "09:00"},
                                                       {"pauseMinutes", 0},
                                                       {"activity", "Elternabend 2026"},
                                                       {"note", ""}}});
        folder.confirmAllNotices();
        // The counting target is set before the record is entered, and the refusal test expects
        // zero flushes afterwards, so entering the record itself writes nothing.
        controller.setSaveTarget(&saves);
        controller.startPage();
        controller.enterUnlocked(std::move(record));
        controller.takeAnswer();
    }

    RoutedAnswer run(const Json& request) { return router.runAction(request.dump()); }
    RoutedAnswer selectYear(const std::string& year) {
        return run(Json{{"action", "selectSchoolYear"}, {"value", year}});
    }
};

bool contains(const std::string& html, std::string_view part) {
    return html.find(part) != std::string::npos;
}

TEST_F(SchoolYearSwitch, KeepsTheMonthKeyAndShowsTheOtherYearsEntries) {
    open();
    ASSERT_EQ(run(Json{{"action", "selectMonth"}, {"value", "maerz"}}).httpStatus, 200);
    ASSERT_EQ(run(Json{{"action", "switchView"}, {"args", {{"view", "month"}}}}).httpStatus, 200);

    // The month key "maerz" survives the switch, but its label follows the new year: March of
    // school year 2028/29 falls in 2029, hence "März 2029".
    RoutedAnswer switched = selectYear("2028");
    ASSERT_EQ(switched.httpStatus, 200) << switched.answer.toJson(0).dump();
    // A single flush right after the switch shows that the year change is written at once rather
    // than left to a later save.
    EXPECT_EQ(saves.flushes, 1);
    EXPECT_EQ(controller.viewState().activeMonth, "maerz");
    const auto& regions = switched.answer.regions();
    EXPECT_TRUE(
        contains(regions.at("monthSelect"), R"(<option value="maerz" selected="">März 2029</option>)"))
        << regions.at("monthSelect");
    EXPECT_TRUE(contains(regions.at("schoolYear"), R"(<option value="2028" selected="">2028/2029</option>)"));
    EXPECT_FALSE(contains(regions.at("entriesTable"), "Elternabend 2026"));
    EXPECT_EQ(controller.state()["schoolYearStart"], 2028);

    // Going back to 2026 brings the 2026 entries back from the archive and costs a second flush.
    // With the same month key, March now reads 2027.
    RoutedAnswer back = selectYear("2026");
    ASSERT_EQ(back.httpStatus, 200);
    EXPECT_EQ(saves.flushes, 2);
    EXPECT_TRUE(contains(back.answer.regions().at("monthSelect"),
                         R"(<option value="maerz" selected="">März 2027</option>)"));
    EXPECT_TRUE(contains(back.answer.regions().at("entriesTable"), "Elternabend 2026"));
}

TEST_F(SchoolYearSwitch, RefusesYearsTheSelectorDoesNotOffer) {
    open();
    // "2030" is not enabled, "2025" lies before the enabled years, and "abc" and "" are not years.
    // Each gets 400, and neither the year nor the flush count changes.
    for (const char* year : {"2030", "2025", "abc", ""}) {
        RoutedAnswer refused = selectYear(year);
        EXPECT_EQ(refused.httpStatus, 400) << year;
    }
    EXPECT_EQ(controller.state()["schoolYearStart"], 2026);
    EXPECT_EQ(saves.flushes, 0);
    EXPECT_EQ(run(Json{{"action", "selectSchoolYear"}}).answer.status(),
              "Die Anfrage ist unvollständig: value fehlt.");
}

TEST_F(SchoolYearSwitch, PreviousYearTimetableIsTakenWhenThatYearWasLeft) {
    open();
    ASSERT_EQ(run(Json{{"action", "switchView"}, {"args", {{"view", "schedule"}}}}).httpStatus, 200);
    // 2026 -> 2028: no timetable of 2027 was ever left behind.
    ASSERT_EQ(selectYear("2028").httpStatus, 200);
    // The periods are copied before the failed take-over so that it can be shown to leave the
    // timetable exactly as it was.
    const Json periods = controller.state()["schedulePeriods"];
    RoutedAnswer none = run(Json{{"action", "copyPreviousSchedule"}});
    EXPECT_EQ(none.answer.status(), "Kein Stundenplan aus dem Vorjahr gespeichert");
    EXPECT_EQ(controller.state()["schedulePeriods"], periods);

    // 2028 -> 2027 (archived) -> 2028: now 2027 is in the history.
    ASSERT_EQ(selectYear("2027").httpStatus, 200);
    // The 2027 plan is relabelled in the live state. Leaving 2027 then stores this label in the
    // history, where the take-over below finds it.
    controller.state()["schedulePeriods"][0]["label"] = "Plan 2027";
    ASSERT_EQ(selectYear("2028").httpStatus, 200);
    const int requestsBefore = saves.requests;
    RoutedAnswer copied = run(Json{{"action", "copyPreviousSchedule"}});
    EXPECT_EQ(copied.answer.status(), "Stundenplan aus Vorjahr übernommen");
    EXPECT_GT(saves.requests, requestsBefore);
    const Json& now = controller.state()["schedulePeriods"];
    // The take-over yields two periods: the copied 2027 plan, now starting 2028-08-01, and a
    // second period that ends on 2029-08-31, the last day of school year 2028/29.
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0]["label"], "Plan 2027");
    EXPECT_EQ(now[0]["validFrom"], "2028-08-01");
    EXPECT_EQ(now[1]["validTo"], "2029-08-31");
    EXPECT_TRUE(contains(copied.answer.regions().at("scheduleEditor"), "Plan 2027"));
}

} // namespace
