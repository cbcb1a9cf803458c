// The section "Schuljahre und Ferienkalender" through the page protocol: the year
// grid, the vacation iCal import with its replacement questions and refusals,
// deleting an import, and enabling and disabling school years.
#include "../fixtures/vacationIcalFixture.h"
#include "app/router.h"
#include "app/saveTarget.h"
#include "appFixture.h"
#include "schoolCalendar/vacationIcalImport.h"
#include "settingsFixture.h"

#include <gtest/gtest.h>

using namespace taktwerk;
using taktwerk::testing::ControllerFixture;
using taktwerk::testing::CountingSaveTarget;
using taktwerk::testing::settingsRecord;

namespace {

// Plain substring search on rendered markup with no parsing, so a match may come from text, an
// attribute or a neighbouring row.
bool contains(const std::string& html, std::string_view part) {
    return html.find(part) != std::string::npos;
}

// The markup of one year's row of the grid.
std::string yearRow(const std::string& grid, int year) {
    // The closing quote is part of the pattern, so a shorter year cannot match a longer id by
    // prefix: searching 203 never hits id="calendarYear2031".
    const std::string start = R"(id="calendarYear)" + std::to_string(year) + R"(")";
    std::size_t from = grid.find(start);
    // An empty string is the "row not rendered" signal that the grid test asserts against.
    if (from == std::string::npos) {
        return "";
    }
    // Steps back to the nearest preceding "<div" and cuts at the first "</div>" after it, so the
    // row is the div holding the id; a nested div inside the row would end the cut early.
    from = grid.rfind("<div", from);
    return grid.substr(from, grid.find("</div>", from) - from);
}

// Each test gets its own controller, a router over the application actions and a counter of saves,
// so flush and request counts start from zero per test.
struct CalendarSettings : ControllerFixture {
    Router router{controller, applicationActions()};
    CountingSaveTarget saves;

    // The save target is set before the page starts and the record is entered, so saves caused
    // later in the test reach the counter. The returned answer is the one produced by switching to
    // the settings view, which carries the rendered regions.
    Answer open(Json record = settingsRecord()) {
        folder.confirmAllNotices();
        controller.setSaveTarget(&saves);
        controller.startPage();
        controller.enterUnlocked(std::move(record));
        controller.switchView("settings");
        return controller.takeAnswer();
    }

    // Every routed request is expected to return HTTP 200, and the answer is printed on failure.
    // EXPECT keeps the test running, so later checks still report. Requests meant to be refused
    // with 400 go through the router directly.
    RoutedAnswer run(const Json& request) {
        RoutedAnswer routed = router.runAction(request.dump());
        EXPECT_EQ(routed.httpStatus, 200) << routed.answer.toJson(0).dump();
        return routed;
    }
    // The declared size is always the text length here; files whose declared size differs from the
    // sent text are built by hand in the refusal test.
    RoutedAnswer importFile(const std::string& name, const std::string& text) {
        return run(Json{{"action", "importVacationIcal"},
                        {"file", {{"name", name}, {"size", text.size()}, {"text", text}}}});
    }
    // The year goes in args as a string, which is the form the year check parses; the refused
    // forms in RefusesYearsOutsideTheGrid rely on that.
    RoutedAnswer tick(int year, bool checked) {
        return run(Json{{"action", "updateEnabledSchoolYears"},
                        {"args", {{"year", std::to_string(year)}}},
                        {"checked", checked}});
    }

    // state() is a reference into the controller, so comparisons see changes made by later
    // requests; imports() returns a copy of the imports object.
    Json& state() { return controller.state(); }
    Json imports() { return state()["vacationCalendarImports"]; }
};

// The confirm effects of an answer.
std::vector<Json> questions(const Answer& answer) {
    // Only effects whose "type" is "confirm" are kept; an effect without a type counts as not a
    // question because value() falls back to "".
    std::vector<Json> found;
    for (const Json& effect : answer.effects()) {
        if (effect.value("type", "") == "confirm") {
            found.push_back(effect);
        }
    }
    return found;
}

// What the page sends after the question: OK repeats "then" with confirmed, Cancel sends "cancel".
Json answerOf(const Json& question, bool ok) {
    // OK copies the question's "then" request and adds confirmed:true; Cancel sends the "cancel"
    // request unchanged, so the controller tells the two apart by these requests alone.
    Json request = ok ? question["then"] : question["cancel"];
    if (ok) {
        request["confirmed"] = true;
    }
    return request;
}

// Built once and shared by the tests: complete vacation calendars for the school years starting
// 2031 and 2032.
const std::string COMPLETE_2031_2032 = fixture::completeCalendars({2031, 2032});

TEST_F(CalendarSettings, GridShowsEveryYearWithItsCalendar) {
    Json record = settingsRecord();
    // 2026 and 2027 are built-in, 2031 gets an import below, 2033 is enabled with no calendar, and
    // 2035 stays disabled; these four kinds of row are checked in turn.
    record["enabledSchoolYears"] = {2026, 2027, 2031, 2033};
    record["vacationCalendarImports"]["2031"] = Json{{"fileName", "<img src=x onerror=alert(1)>.ics"},
                                                     {"importedAt", "2026-09-01T07:00:00.000Z"},
                                                     {"blocks", Json::array()},
                                                     {"dates", Json::array()}};
    // A complete import, stored as the import stores it.
    VacationIcalPlan plan = planVacationIcalImport(COMPLETE_2031_2032);
    // The plan of the complete file must yield two usable years; the test takes usable[0] as the
    // dates for 2031.
    ASSERT_EQ(plan.usable.size(), 2u);
    record["vacationCalendarImports"]["2031"]["dates"] = plan.usable[0].dates;
    record["vacationCalendarImports"]["2031"]["complete"] = true;
    // The record is repaired with normalizeLoadedState before it is entered, the same step a
    // loaded record passes through.
    Answer shown = open(normalizeLoadedState(std::move(record), "2026-09-01"));

    const std::string& grid = shown.regions().at("calendarSettings");
    std::size_t rows = 0;
    // The grid spans 2026 through 2040, fifteen rows, each labelled with its school year such as
    // 2031/2032.
    for (int year = 2026; year <= 2040; ++year) {
        const std::string row = yearRow(grid, year);
        ASSERT_FALSE(row.empty()) << year;
        ++rows;
        EXPECT_TRUE(contains(row, std::to_string(year) + "/" + std::to_string(year + 1))) << year;
    }
    EXPECT_EQ(rows, 15u);
    EXPECT_FALSE(contains(grid, "calendarYear2025"));
    EXPECT_FALSE(contains(grid, "calendarYear2041"));

    // A built-in year is ticked and labelled as built in, and is not flagged as missing.
    const std::string builtIn = yearRow(grid, 2026);
    EXPECT_TRUE(contains(builtIn, "checked"));
    EXPECT_TRUE(contains(builtIn, ">eingebaut<"));
    EXPECT_FALSE(contains(builtIn, "is-missing"));

    const std::string imported = yearRow(grid, 2031);
    // The day count shown equals the number of stored dates for that year.
    EXPECT_TRUE(contains(imported, "iCal: " + std::to_string(plan.usable[0].dates.size()) + " Tage"));
    // The file name is rendered escaped inside the title attribute, and no raw <img tag appears
    // anywhere in the grid.
    EXPECT_TRUE(contains(imported, R"(title="&lt;img src=x onerror=alert(1)&gt;.ics")")) << imported;
    EXPECT_FALSE(contains(grid, "<img"));
    EXPECT_TRUE(contains(imported, R"(title="Import für 2031/2032 löschen")"));
    EXPECT_TRUE(contains(imported, ">iCal löschen<"));
    EXPECT_FALSE(contains(imported, "is-missing"));

    // Enabled with no calendar: flagged missing and offering no delete button.
    const std::string missing = yearRow(grid, 2033);
    EXPECT_TRUE(contains(missing, "is-missing"));
    EXPECT_TRUE(contains(missing, ">kein Kalender<"));
    EXPECT_FALSE(contains(missing, "iCal löschen"));

    // A disabled year without a calendar is not flagged, so the missing flag applies only to
    // enabled years.
    const std::string off = yearRow(grid, 2035);
    EXPECT_FALSE(contains(off, "checked"));
    EXPECT_FALSE(contains(off, "is-missing"));
    EXPECT_TRUE(contains(off, ">kein Kalender<"));

    // The hint names 2033/2034, the single enabled year that lacks a calendar.
    EXPECT_TRUE(contains(grid, ">Hinweis: Für 2033/2034 fehlt ein Ferien-iCal.</p>"));
    // The file input carries the byte limit as a data attribute.
    EXPECT_EQ(shown.attribute("importVacationIcal", "data-max-file-bytes"),
              std::to_string(MAX_ICAL_IMPORT_BYTES));
}

TEST_F(CalendarSettings, ImportEnablesTheYearsAndAskesNothingTheSecondTime) {
    open();
    RoutedAnswer imported = importFile("ferien-nds.ics", COMPLETE_2031_2032);
    // Neither year had an import before, so nothing is asked and the file is stored at once with
    // one flush.
    EXPECT_TRUE(questions(imported.answer).empty());
    EXPECT_EQ(imported.answer.status(), "Ferien-iCal importiert: 2031/2032, 2032/2033");
    EXPECT_EQ(saves.flushes, 1);
    // Imported years are added to the enabled list, which stays sorted after the built-in 2026 and
    // 2027.
    EXPECT_EQ(state()["enabledSchoolYears"], Json({2026, 2027, 2031, 2032}));
    ASSERT_TRUE(imports().contains("2031"));
    ASSERT_TRUE(imports().contains("2032"));
    EXPECT_FALSE(imports().contains("2030")); // touched by the file, but incomplete
    EXPECT_EQ(imports()["2031"]["fileName"], "ferien-nds.ics");
    // The import time is a fixed value, so this check depends on the time the fixture runs at, not
    // on the file.
    EXPECT_EQ(imports()["2031"]["importedAt"], "2026-09-01T07:00:00.000Z");
    EXPECT_TRUE(imports()["2031"]["complete"].get<bool>());
    const auto& regions = imported.answer.regions();
    // The new year appears at once in the school-year select and in the grid, and the hint reports
    // every active year covered.
    EXPECT_TRUE(contains(regions.at("schoolYear"), R"(<option value="2032">2032/2033</option>)"));
    EXPECT_TRUE(contains(yearRow(regions.at("calendarSettings"), 2032), "iCal: "));
    EXPECT_TRUE(
        contains(regions.at("calendarSettings"), "Alle aktiven Schuljahre haben Ferieninformationen."));

    // Re-importing identical dates for years that already hold them asks no question, and the
    // status still lists both years.
    RoutedAnswer again = importFile("ferien-nds.ics", COMPLETE_2031_2032);
    EXPECT_TRUE(questions(again.answer).empty());
    EXPECT_EQ(again.answer.status(), "Ferien-iCal importiert: 2031/2032, 2032/2033");
}

TEST_F(CalendarSettings, DecliningKeepsTheOldImportButTheYearIsStillNamed) {
    open();
    importFile("alt.ics", fixture::completeCalendars({2031}));
    ASSERT_EQ(imports()["2031"]["fileName"], "alt.ics");
    const Json before = state();

    // Other dates for 2031 (the Easter vacation 2032 ends two days later), and 2032.
    const std::string changed = fixture::icalCalendar(
        fixture::schoolYearEvents(2031, fixture::Leave::Nothing, 9) + fixture::schoolYearEvents(2032));
    // The file name contains angle brackets and is put into the question text as typed.
    RoutedAnswer asked = importFile("neu <2032>.ics", changed);
    std::vector<Json> asking = questions(asked.answer);
    // Only 2031 is asked about, because 2032 has no earlier import to replace.
    ASSERT_EQ(asking.size(), 1u);
    EXPECT_EQ(asking[0]["text"], "Für 2031/2032 ist bereits ein Ferien-iCal gespeichert. Vorhandenen Import "
                                 "durch neu <2032>.ics ersetzen?");
    EXPECT_EQ(state(), before); // nothing stored before the answer

    // Cancel keeps the old 2031 import while 2032 from the same file is still stored, and the
    // status still names both years.
    RoutedAnswer declined = run(answerOf(asking[0], false));
    EXPECT_EQ(declined.answer.status(), "Ferien-iCal importiert: 2031/2032, 2032/2033");
    EXPECT_EQ(imports()["2031"]["fileName"], "alt.ics");
    EXPECT_EQ(imports()["2032"]["fileName"], "neu <2032>.ics");
    EXPECT_EQ(state()["enabledSchoolYears"], Json({2026, 2027, 2031, 2032}));

    // The same file once more: now 2031 is asked again and replaced on OK.
    asking = questions(importFile("neu <2032>.ics", changed).answer);
    ASSERT_EQ(asking.size(), 1u);
    RoutedAnswer replaced = run(answerOf(asking[0], true));
    EXPECT_EQ(replaced.answer.status(), "Ferien-iCal importiert: 2031/2032, 2032/2033");
    EXPECT_EQ(imports()["2031"]["fileName"], "neu <2032>.ics");
}

TEST_F(CalendarSettings, AsksYearByYearAndIgnoresAnswersOfAnotherImport) {
    open();
    importFile("alt.ics", COMPLETE_2031_2032);
    const std::string changed =
        fixture::icalCalendar(fixture::schoolYearEvents(2031, fixture::Leave::Nothing, 9) +
                              fixture::schoolYearEvents(2032, fixture::Leave::Nothing, 9));
    // Both years differ from what is stored, yet only one question comes at a time, starting with
    // 2031.
    std::vector<Json> first = questions(importFile("neu.ics", changed).answer);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(contains(first[0]["text"].get<std::string>(), "Für 2031/2032"));

    // An answer that names another year or another import changes nothing.
    Json wrongYear = answerOf(first[0], true);
    // The confirmed answer is altered to name 2032; it is refused with the generic failure status
    // and leaves the state untouched.
    wrongYear["args"]["year"] = "2032";
    const Json before = state();
    EXPECT_EQ(run(wrongYear).answer.status(), std::string(ICAL_IMPORT_FAILED_MESSAGE));
    EXPECT_EQ(state(), before);

    // The waiting import was dropped with it: start again and answer both questions.
    first = questions(importFile("neu.ics", changed).answer);
    ASSERT_EQ(first.size(), 1u);
    // Confirming 2031 does not store it yet; the answer carries the next question, for 2032.
    RoutedAnswer second = run(answerOf(first[0], true));
    std::vector<Json> next = questions(second.answer);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_TRUE(contains(next[0]["text"].get<std::string>(), "Für 2032/2033"));
    EXPECT_EQ(imports()["2031"]["fileName"], "alt.ics"); // still waiting for the last answer
    // Cancelling the last question completes the import: 2031 is replaced by the confirmed answer,
    // 2032 keeps its old file.
    run(answerOf(next[0], false));
    EXPECT_EQ(imports()["2031"]["fileName"], "neu.ics");
    EXPECT_EQ(imports()["2032"]["fileName"], "alt.ics");

    // A stale answer after the import finished.
    EXPECT_EQ(run(answerOf(next[0], true)).answer.status(), std::string(ICAL_IMPORT_FAILED_MESSAGE));
    EXPECT_EQ(imports()["2032"]["fileName"], "alt.ics");
}

TEST_F(CalendarSettings, RefusedFilesChangeNothing) {
    open();
    // One byte over the limit; the second case declares a size of 3 but sends this text, so the
    // limit is checked against the sent text and not only the declared size.
    const std::string tooLarge(MAX_ICAL_IMPORT_BYTES + 1, 'A');
    struct Case {
        const char* name;
        Json file;
        std::string status;
    };
    const Case cases[] = {
        {"10 MiB and one byte, described only",
         Json{{"name", "gross.ics"}, {"size", MAX_ICAL_IMPORT_BYTES + 1}}, oversizedIcalMessage()},
        {"10 MiB and one byte, sent along", Json{{"name", "gross.ics"}, {"size", 3}, {"text", tooLarge}},
         oversizedIcalMessage()},
        {"not sent although small", Json{{"name", "x.ics"}, {"size", 12}},
         std::string(ICAL_IMPORT_FAILED_MESSAGE)},
        {"empty file", Json{{"name", "leer.ics"}, {"size", 0}, {"text", ""}},
         "In der iCal-Datei wurden keine Ferien-Termine gefunden. Gemischte Kalender werden nur übernommen, "
         "wenn die Termine als Ferien erkennbar sind."},
        {"built-in years only",
         Json{{"name", "alt.ics"}, {"size", 1}, {"text", fixture::completeCalendars({2027, 2028})}},
         "Der iCal enthält nur Schuljahre mit eingebautem Kalender. Für 2026/2027 bis 2029/2030 werden die "
         "eingebauten Ferien verwendet."},
        {"incomplete",
         Json{{"name", "halb.ics"},
              {"size", 1},
              {"text", fixture::icalCalendar(fixture::schoolYearEvents(2031, fixture::Leave::Autumn))}},
         "Der Ferien-iCal ist unvollständig und wurde nicht übernommen. Fehlend: Sommerferien zum "
         "Schuljahresbeginn, Herbstferien, Weihnachtsferien, Halbjahres-/Winterferien, Osterferien."},
    };
    // Every case below must leave the state as it was, ask nothing and trigger no save request or
    // flush.
    const Json before = state();
    for (const Case& c : cases) {
        // Sent through run, so each refusal still comes back with HTTP 200 and only the status
        // text differs.
        RoutedAnswer refused = run(Json{{"action", "importVacationIcal"}, {"file", c.file}});
        EXPECT_EQ(refused.answer.status(), c.status) << c.name;
        EXPECT_TRUE(questions(refused.answer).empty()) << c.name;
        EXPECT_EQ(state(), before) << c.name;
    }
    EXPECT_EQ(saves.flushes, 0);
    EXPECT_EQ(saves.requests, 0);

    // Without a file nothing happens.
    RoutedAnswer nothing = run(Json{{"action", "importVacationIcal"}});
    EXPECT_FALSE(nothing.answer.status().has_value());
    EXPECT_EQ(state(), before);
}

TEST_F(CalendarSettings, DeletingAnImportAsksFirstAndLeavesTheYearEnabled) {
    open();
    importFile("ferien.ics", COMPLETE_2031_2032);
    // Baseline after the import, so the deletion can be shown to add exactly one flush.
    const int flushes = saves.flushes;
    const Json request{{"action", "deleteVacationCalendarImport"}, {"args", {{"year", "2031"}}}};

    RoutedAnswer asked = run(request);
    std::vector<Json> asking = questions(asked.answer);
    ASSERT_EQ(asking.size(), 1u);
    EXPECT_EQ(asking[0]["text"], "Importierten Ferien-iCal für 2031/2032 löschen?");
    // Asking alone deletes nothing.
    EXPECT_TRUE(imports().contains("2031"));

    RoutedAnswer deleted = run(answerOf(asking[0], true));
    EXPECT_EQ(deleted.answer.status(), "iCal gelöscht: 2031/2032");
    EXPECT_EQ(saves.flushes, flushes + 1);
    EXPECT_FALSE(imports().contains("2031"));
    // Deleting the calendar leaves both years enabled; 2031 becomes a missing row and the hint
    // names it.
    EXPECT_EQ(state()["enabledSchoolYears"], Json({2026, 2027, 2031, 2032}));
    const std::string& grid = deleted.answer.regions().at("calendarSettings");
    EXPECT_TRUE(contains(yearRow(grid, 2031), "is-missing"));
    EXPECT_TRUE(contains(yearRow(grid, 2031), ">kein Kalender<"));
    EXPECT_TRUE(contains(grid, "Hinweis: Für 2031/2032 fehlt ein Ferien-iCal."));
}

TEST_F(CalendarSettings, EnablingAndDisablingYears) {
    open();
    // A month other than the start month is selected first, so the later checks can tell a kept
    // month from a reset.
    ASSERT_EQ(run(Json{{"action", "selectMonth"}, {"value", "maerz"}}).httpStatus, 200);

    // Ticking 2030 adds it to the sorted enabled list with one flush, adds it to the select, and
    // shows it as missing since it has no calendar; the selected month is kept.
    RoutedAnswer enabled = tick(2030, true);
    EXPECT_EQ(state()["enabledSchoolYears"], Json({2026, 2027, 2030}));
    EXPECT_EQ(saves.flushes, 1);
    EXPECT_TRUE(contains(enabled.answer.regions().at("schoolYear"), "2030/2031"));
    EXPECT_TRUE(contains(yearRow(enabled.answer.regions().at("calendarSettings"), 2030), "is-missing"));
    EXPECT_EQ(controller.viewState().activeMonth, "maerz");

    // Leaving a year that is not current keeps the month.
    tick(2027, false);
    EXPECT_EQ(state()["enabledSchoolYears"], Json({2026, 2030}));
    EXPECT_EQ(controller.viewState().activeMonth, "maerz");
    EXPECT_EQ(state()["schoolYearData"]["2027"]["profile"]["firstName"], "Erika"); // kept in the archive

    // Disabling the current year makes the lowest active year current, from August.
    tick(2026, false);
    // The current year moves to 2030, the month resets to august, 2026's data stays archived, and
    // vacations are empty because 2030 has no calendar, as its missing row above shows.
    EXPECT_EQ(state()["schoolYearStart"], 2030);
    EXPECT_EQ(controller.viewState().activeMonth, "august");
    EXPECT_TRUE(state()["schoolYearData"].contains("2026"));
    EXPECT_TRUE(state()["vacations"].empty());

    // The last box is ticked again.
    const Json before = state();
    // Unticking the only remaining year is refused, the state is unchanged, and a setChecked
    // effect ticks the box on the page again.
    RoutedAnswer refused = tick(2030, false);
    EXPECT_EQ(refused.answer.status(), "Mindestens ein Schuljahr muss aktiv bleiben");
    bool tickedAgain = false;
    // The flag is OR-ed over all effects, so one matching setChecked effect anywhere in the answer
    // is enough.
    for (const Json& effect : refused.answer.effects()) {
        tickedAgain = tickedAgain ||
                      (effect.value("type", "") == "setChecked" &&
                       effect.value("id", "") == "enabledSchoolYear2030" && effect.value("checked", false));
    }
    EXPECT_TRUE(tickedAgain);
    EXPECT_EQ(state(), before);
}

TEST_F(CalendarSettings, RefusesYearsOutsideTheGrid) {
    open();
    // Years outside 2026 to 2040 and any non-plain integer form, such as a decimal, a leading
    // space or letters, are refused with HTTP 400, which is why the router is called directly
    // instead of through run.
    for (const char* year : {"2025", "2041", "2031.0", " 2031", "x"}) {
        RoutedAnswer refused = router.runAction(Json{
            {"action", "updateEnabledSchoolYears"},
            {"args", {{"year", year}}},
            {"checked", true}}.dump());
        EXPECT_EQ(refused.httpStatus, 400) << year;
        EXPECT_EQ(refused.answer.status(), "Unbekanntes Schuljahr.") << year;
    }
    EXPECT_EQ(state()["enabledSchoolYears"], Json({2026, 2027}));
}

} // namespace
