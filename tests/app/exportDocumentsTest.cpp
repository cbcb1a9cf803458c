// The export page and its printed documents, built from real records (the small
// school year 2026/2027 of the month fixture, repaired as at unlock): the cards'
// context lines, the readiness pills, the print action and its file names, and the
// figures and labels of each document in the cases a user would check on paper.
#include "app/htmlBuilder.h"
#include "app/month/warningTexts.h"
#include "app/print/printDocuments.h"
#include "app/router.h"
#include "app/views/exportView.h"
#include "appFixture.h"
#include "calculations/closedMonths.h"
#include "calculations/formatting.h"
#include "calculations/overview.h"
#include "calculations/rules/vacationRules.h"
#include "htmlTexts.h"
#include "monthFixture.h"
#include "scheduleFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace taktwerk;
using namespace taktwerk::testing;

namespace {

constexpr const char* TODAY = "2026-09-01"; // the fixture clock's date
// Reference date for the month-document test, passed both when building the record and when
// rendering, so the September and October results are computed as of this later day.
constexpr const char* LATER = "2026-11-20";

// The early start of 14 September gives this works-agreement notice, which the user
// may mark as seen.
const std::string OUTSIDE_HOURS = "BV: 14.9.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00.";
// Acknowledgements are keyed by school year, month and the full notice text joined with '|'; the
// tests that mark the notice as seen store this key with a timestamp in warningAcknowledgements.
const std::string OUTSIDE_HOURS_KEY = "2026|september|" + OUTSIDE_HOURS;

// The value of the summary tile with this label; "<missing>" when there is none.
std::string tileValue(const std::string& html, std::string_view label) {
    // The label is escaped because the document holds it escaped, and the whole span must match,
    // so "Anspruch" does not hit the tile "über Anspruch".
    const std::string head = "<span class=\"print-tile-label\">" + escapeHtml(label) + "</span>";
    std::size_t at = html.find(head);
    if (at == std::string::npos) {
        return "<missing>";
    }
    // The value is the text from the end of the first print-tile-value tag after the label up to
    // the next '<', so only plain text comes back, for example "27.5 Tage".
    std::size_t start = html.find('>', html.find("print-tile-value", at)) + 1;
    return html.substr(start, html.find('<', start) - start);
}

// The readable text of the table row whose row heading is `heading`, searched from
// the first occurrence of `after` on.
std::string rowText(const std::string& html, std::string_view heading, std::string_view after = {}) {
    // Searching from the first occurrence of `after` tells the same heading apart in several
    // tables, such as the Mo row under "Gerade Woche" and under "Ungerade Woche", since the first
    // match past that title wins.
    std::size_t from = after.empty() ? 0 : html.find(escapeHtml(after));
    std::size_t at = html.find("<th scope=\"row\">" + escapeHtml(heading) + "</th>", from);
    // A missing `after` yields npos as the start, and a search from npos finds nothing, so either
    // miss reports "<missing>".
    if (at == std::string::npos || from == std::string::npos) {
        return "<missing>";
    }
    // The cut ends at the row's own </tr>, so visibleText sees only this row's heading and cells,
    // for example "Mo 08:00 13:00 0 min 5,00 h".
    return visibleText(html.substr(at, html.find("</tr>", at) - at));
}

// The pills of the readiness strip as "text|class".
std::vector<std::string> pills(const std::string& exportList) {
    std::vector<std::string> result;
    // Because the marker ends with a space, the rest of the class attribute up to its closing
    // quote is taken as the state, such as is-ok or is-open.
    const std::string marker = "<span class=\"status-pill ";
    // Searching again from at + 1 finds each pill once, in document order.
    for (std::size_t at = exportList.find(marker); at != std::string::npos;
         at = exportList.find(marker, at + 1)) {
        std::size_t classEnd = exportList.find('"', at + marker.size());
        std::string state = exportList.substr(at + marker.size(), classEnd - at - marker.size());
        // Two characters past the closing quote skip the quote and the '>' of the opening tag; the
        // text then runs to the next '<'.
        std::size_t start = classEnd + 2;
        result.push_back(exportList.substr(start, exportList.find('<', start) - start) + "|" + state);
    }
    return result;
}

// The router wraps the fixture's own controller with the application's action table, so print()
// goes through the same request path as a client and yields an HTTP status.
struct ExportPage : ControllerFixture {
    Router router{controller, applicationActions()};

    // Enters the application with `state`, makes `monthKey` the active month and
    // shows the export page; returns the list of the page.
    std::string open(Json state, const std::string& monthKey) {
        // Notices are confirmed and the page started before the state is entered unlocked; the
        // active month is then set on the view state so that switching to the export view renders
        // the cards for that month.
        folder.confirmAllNotices();
        controller.startPage();
        controller.enterUnlocked(std::move(state));
        controller.viewState().activeMonth = monthKey;
        controller.switchView("export");
        // The answer of the view switch; at() throws if the export list region is absent, which
        // fails the test.
        Answer answer = controller.takeAnswer();
        EXPECT_TRUE(isShown(answer, "exportView"));
        return answer.regions().at("exportList");
    }
    // Sends the print action as a JSON request body, as a client would, so refusals and status
    // codes are part of what is tested.
    RoutedAnswer print(std::string_view key) {
        return router.runAction(
            Json{{"action", "printExport"}, {"args", {{"key", std::string(key)}}}}.dump());
    }
};

// The fixture's base record with `entries` added as of `today`, TODAY unless a test needs a later
// date.
Json yearWith(const std::vector<Json>& entries, std::string_view today = TODAY) {
    return withEntries(baseRecord(), entries, today);
}

} // namespace

// For each start year the month cards name October of that year and the year cards the school year
// starting then: 2027 gives "Oktober 2027" and "2027/2028".
TEST_F(ExportPage, CardsNameTheActiveMonthAndTheSchoolYear) {
    struct Case {
        int startYear;
        const char* month;
        const char* year;
    };
    for (const Case& c : {Case{2026, "Oktober 2026", "2026/2027"}, Case{2027, "Oktober 2027", "2027/2028"}}) {
        Json record = baseRecord();
        record["schoolYearStart"] = c.startYear;
        std::string list = open(normalizeLoadedState(record, TODAY), "oktober");
        const std::string month = std::string("Aktueller Monat: ") + c.month;
        const std::string year = std::string("Aktuelles Schuljahr: ") + c.year;
        // Six cards in this order: two month documents, three school-year documents and the
        // general help card.
        EXPECT_EQ(textsOfClass(list, "export-card-context"),
                  (std::vector<std::string>{month, month, year, year, year, "Allgemein"}))
            << c.startYear;
        EXPECT_EQ(
            textsOfClass(list, "export-card-title"),
            (std::vector<std::string>{"Monatsnachweis", "Monatsnachweis kompakt", "Jahresauswertung",
                                      "Urlaub Betriebsvereinbarung", "Stundenplan", "Berechnungsgrundlage"}));
        EXPECT_NE(list.find(R"(data-action="printExport" data-key="monthCompact")"), std::string::npos);
        // Index 2 is the year evaluation card, the third title listed above.
        EXPECT_EQ(textsOfClass(list, "export-card-description")[2],
                  "Übersicht über Soll, Plan, Ist, Auszahlung und Saldo je Monat.");
    }
}

TEST_F(ExportPage, PillsAndNoteShowWhatIsStillOpen) {
    // On 1 September, August's school days since the 13th lack their entries; October
    // has no warning yet. September: 1 September lacks its entry and the 14th starts early.
    Json state = yearWith({entry("2026-09-14", "Schulassistenz", "05:30", "13:40")});
    std::string october = open(state, "oktober");
    std::vector<std::string> strip = pills(october);
    // Three pills: the month's open warnings, whether the month is closed, and the count of open
    // points in the whole school year.
    ASSERT_EQ(strip.size(), 3u) << october;
    EXPECT_EQ(strip[0], "Monat ohne offene Hinweise|is-ok");
    EXPECT_EQ(strip[1], "Monat noch offen|is-open");
    // The year pill must equal the controller's warning items for the state just entered, so both
    // sides count the same collection.
    EXPECT_EQ(strip[2], std::to_string(controller.collectWarningItems().size()) +
                            " offene Punkte im Schuljahr|is-open");
    // Fourteen is only a lower bound, so the test does not depend on the exact number of missing
    // school days.
    EXPECT_GE(controller.collectWarningItems().size(), 14u);
    EXPECT_NE(october.find("Vor dem Export empfiehlt sich ein Blick in die Warnungsseite. Der PDF-Export "
                           "bleibt trotzdem für die private Kontrolle möglich."),
              std::string::npos);

    // September has two open points: the missing entry of 1 September and the early start of the
    // 14th.
    EXPECT_EQ(pills(open(state, "september"))[0], "2 offene Punkte im Monat|is-open");
    // The notice marked as seen no longer counts as open.
    state["warningAcknowledgements"] = {{OUTSIDE_HOURS_KEY, "2026-09-15T08:00:00.000Z"}};
    EXPECT_EQ(pills(open(state, "september"))[0], "1 offene Punkte im Monat|is-open");

    Json closed = yearWith({});
    // Closing August at TODAY turns its second pill to closed; the first pill is not checked here.
    closeMonth(closed, "august", TODAY, "2026-09-01T06:00:00.000Z");
    EXPECT_EQ(pills(open(closed, "august"))[1], "Monat abgeschlossen|is-ok");
}

TEST_F(ExportPage, PrintFillsThePrintAreaAndProposesTheFileName) {
    Json record = baseRecord();
    // March 2027 lies in the 2026/2027 school year, so the month file names carry "März-2027"
    // while the other documents carry the school-year span.
    open(normalizeLoadedState(record, TODAY), "maerz");
    struct Case {
        const char* key;
        const char* fileName;
        const char* text;
    };
    for (const Case& c : {
             Case{"month", "Monatsnachweis-März-2027.pdf", "Stundennachweis Mobile Assistenzdienste"},
             Case{"monthCompact", "Monatsnachweis-kompakt-März-2027.pdf",
                  "Deckblatt Mobile Assistenzdienste"},
             Case{"year", "Jahresauswertung-2026-2027.pdf", "<h1>Jahresauswertung</h1>"},
             Case{"bv", "Urlaub-Betriebsvereinbarung-2026-2027.pdf",
                  "<h1>Urlaubsprüfung nach Betriebsvereinbarung</h1>"},
             Case{"schedule", "Stundenplan-2026-2027.pdf", "<h1>Stundenplan</h1>"},
             Case{"help", "Berechnungsgrundlage-2026-2027.pdf",
                  "<h1>Anleitung und Berechnungsgrundlage</h1>"},
         }) {
        // Each key must answer 200, fill the print region with its heading, set aria-hidden to
        // false on it and ask for exactly one print effect carrying the proposed file name.
        RoutedAnswer printed = print(c.key);
        ASSERT_EQ(printed.httpStatus, 200) << c.key;
        const Answer& answer = printed.answer;
        ASSERT_TRUE(answer.regions().contains("printView")) << c.key;
        EXPECT_NE(answer.regions().at("printView").find(c.text), std::string::npos) << c.key;
        EXPECT_EQ(answer.attribute("printView", "aria-hidden"), "false") << c.key;
        ASSERT_EQ(answer.effects().size(), 1u) << c.key;
        EXPECT_EQ(answer.effects()[0]["type"], "print");
        EXPECT_EQ(answer.effects()[0]["fileName"], c.fileName);
    }

    // An unknown key and a missing key are both refused: no 200, no print region and no print
    // effect.
    for (const char* body :
         {R"({"action":"printExport","args":{"key":"csv"}})", R"({"action":"printExport","args":{}})"}) {
        RoutedAnswer refused = router.runAction(body);
        EXPECT_NE(refused.httpStatus, 200) << body;
        EXPECT_FALSE(refused.answer.regions().contains("printView")) << body;
        EXPECT_TRUE(refused.answer.effects().empty()) << body;
    }
}

TEST(MonthDocument, ListsEveryWarningOfTheMonthCompactedAndAcknowledgedOnesToo) {
    Json state = yearWith({entry("2026-09-14", "Schulassistenz", "05:30", "13:40")}, LATER);
    // The entitlement is set before the month displays are built, so their warnings are computed
    // with it.
    state["profile"]["vacationDays"] = 30;
    state["warningAcknowledgements"] = {{OUTSIDE_HOURS_KEY, "2026-09-15T08:00:00.000Z"}};

    MonthDisplay september(state, "september", LATER);
    std::string document = renderMonthExport(state, september, LATER);
    // The search for the notice starts at the warning section, so a match elsewhere in the
    // document does not count.
    std::size_t section = document.find("<section class=\"print-warnings\">");
    ASSERT_NE(section, std::string::npos);
    EXPECT_NE(document.find("<p>" + escapeHtml(OUTSIDE_HOURS) + "</p>", section), std::string::npos)
        << "the notice marked as seen is printed, with its BV: prefix";

    // October's works-agreement hint names the five expected autumn days; the paper shows them short.
    MonthDisplay october(state, "oktober", LATER);
    std::string octoberDocument = renderMonthExport(state, october, LATER);
    bool shortened = false;
    // Each October warning must appear as a paragraph in its compacted form; the flag records
    // whether compactWarning changed any of them.
    for (const Json& warning : october.result()["warnings"]) {
        std::string printed = compactWarning(warning.get<std::string>());
        EXPECT_NE(octoberDocument.find("<p>" + escapeHtml(printed) + "</p>"), std::string::npos) << printed;
        shortened = shortened || printed != warning.get<std::string>();
    }
    EXPECT_TRUE(shortened) << "at least one list of expected leave days is compacted";
    // The five consecutive expected dates print as one range from first to last day.
    EXPECT_NE(octoberDocument.find("erwartet 5 Tage: 12.10.2026 - 16.10.2026"), std::string::npos);
    EXPECT_NE(octoberDocument.find("sheet-grid"), std::string::npos) << "with day rows";

    // The compact document uses the same month display but leaves out the day grid and adds a
    // cover sheet, the month bill, absences and a signature line.
    std::string compact = renderMonthCompactExport(state, october, LATER);
    EXPECT_EQ(compact.find("sheet-grid"), std::string::npos) << "no day rows";
    for (std::string_view part :
         {"Deckblatt Mobile Assistenzdienste", "Monatsrechnung", "Abwesenheiten und Prüfwerte",
          "Datum, Abrechnungsstelle/Leitung", "erwartet 5 Tage: 12.10.2026 - 16.10.2026"}) {
        EXPECT_NE(compact.find(escapeHtml(part)), std::string::npos) << part;
    }
}

TEST(MonthDocument, WithoutWarningsThereIsNoWarningSection) {
    Json state = yearWith({});
    MonthDisplay october(state, "oktober", TODAY);
    ASSERT_TRUE(october.result()["warnings"].empty());
    // With no October warnings the section's class must appear nowhere in the document.
    EXPECT_EQ(renderMonthExport(state, october, TODAY).find("print-warnings"), std::string::npos);
}

TEST(MonthDocument, AClosedMonthShowsTheNamesOfItsClosing) {
    Json state = yearWith({});
    // Closing stores the profile as it was; the first name and pupil list are changed only
    // afterwards.
    closeMonth(state, "august", TODAY, "2026-09-01T06:00:00.000Z");
    state["profile"]["firstName"] = "Berta";
    state["profile"]["students"] = Json::array({Json{{"id", "s1"}, {"name", "Neues Kind"}}});

    auto month = buildExportDocument(state, "month", "august", TODAY);
    auto compact = buildExportDocument(state, "monthCompact", "august", TODAY);
    ASSERT_TRUE(month && compact);
    // Both month documents of the closed month print the name and pupil stored at closing, and the
    // changed first name appears nowhere in them.
    for (const std::string& document : {month->html, compact->html}) {
        EXPECT_NE(visibleText(document).find("Name: Erika Muster"), std::string::npos);
        EXPECT_NE(visibleText(document).find("Bezeichnung / Pseudonym: Kind A"), std::string::npos);
        EXPECT_EQ(document.find("Berta"), std::string::npos);
    }
    // The documents not tied to one month print the current profile, with the stand date TODAY
    // shown as 1.9.2026.
    for (const char* key : {"year", "bv", "schedule", "help"}) {
        auto document = buildExportDocument(state, key, "august", TODAY);
        ASSERT_TRUE(document);
        EXPECT_NE(visibleText(document->html)
                      .find("Name Berta Muster Bezeichnung / Pseudonym Neues Kind Stand 1.9.2026"),
                  std::string::npos)
            << key << ": the current profile";
    }
}

TEST(YearDocument, TilesAndOneRowPerMonth) {
    Json state = yearWith(
        {entry("2026-08-17", "DB", "08:00", "10:30"), entry("2026-10-05", "Fahrzeiten", "07:00", "07:45")});
    state["profile"]["openingBalance"] = 12.5;
    state["profile"]["vacationDays"] = 27.5;
    state["profile"]["contractHours"] = 27;
    state["profile"]["workDays"] = 5;
    // Thirteen rows: August 2026 through August 2027, the second August being a month of its own;
    // index 2 is October and index 12 the year's end.
    Json rows = computeOverview(state, TODAY);
    ASSERT_EQ(rows.size(), 13u);
    const std::string yearEnd = formatHours(rows[12]["cumulativeSaldo"].get<double>());
    ASSERT_NE(yearEnd, formatHours(rows[2]["cumulativeSaldo"].get<double>()))
        << "the test needs the active month's balance to differ from the year's end";

    // Whatever month is active, including the second August, the total-balance tile shows the
    // year's end and not the active month's balance.
    for (const char* active : {"august", "oktober", "august2"}) {
        auto document = buildExportDocument(state, "year", active, TODAY);
        ASSERT_TRUE(document);
        EXPECT_EQ(tileValue(document->html, "Saldo gesamt"), yearEnd) << active;
    }
    std::string html = renderYearExport(state, TODAY);
    // Entitlement prints with a decimal point and the unit Tage, contract hours with a decimal
    // comma and two places.
    EXPECT_EQ(tileValue(html, "Urlaubsanspruch"), "27.5 Tage");
    EXPECT_EQ(tileValue(html, "Standard-Vertragsstunden"), "27,00 h");
    EXPECT_EQ(tileValue(html, "Standard-Arbeitstage"), "5");
    EXPECT_NE(html.find("<p class=\"print-subtitle\">Schuljahr 2026/2027</p>"), std::string::npos);
    EXPECT_NE(
        visibleText(html).find("Monat Vertrag-Soll Planzeit Ist ausbezahlt Saldo Monat Saldo gesamt Urlaub "
                               "Krank SK/SbA Vertretung DB Fahrzeit Sonstiges"),
        std::string::npos);
    // 08:00-10:30 is 150 minutes, which lands as 2,50 h in the DB column.
    EXPECT_NE(rowText(html, "August 2026").find(" 2,50 h 0,00 h 0,00 h"), std::string::npos)
        << rowText(html, "August 2026") << ": DB, Fahrzeit, Sonstiges";
    // 07:00-07:45 is 45 minutes, which lands as 0,75 h in the Fahrzeit column.
    EXPECT_NE(rowText(html, "Oktober 2026").find(" 0,00 h 0,75 h 0,00 h"), std::string::npos)
        << rowText(html, "Oktober 2026");
    EXPECT_NE(rowText(html, "August 2027"), "<missing>") << "the second August";

    // Blank entitlement and work days print as zero rather than being left out.
    Json empty = yearWith({});
    empty["profile"]["vacationDays"] = "";
    empty["profile"]["workDays"] = "";
    std::string blank = renderYearExport(empty, TODAY);
    EXPECT_EQ(tileValue(blank, "Urlaubsanspruch"), "0 Tage");
    EXPECT_EQ(tileValue(blank, "Standard-Arbeitstage"), "0");
}

TEST(BvDocument, TotalsAndOneRowPerRule) {
    Json state = yearWith({});
    state["profile"]["vacationDays"] = 30;
    // With 30 days entitlement and no leave entered, all 30 expected break days count as missing
    // and none as flexible.
    std::string missing = renderBvExport(state, TODAY);
    EXPECT_EQ(tileValue(missing, "Anspruch"), "30 Tage");
    EXPECT_EQ(tileValue(missing, "Ferienurlaub erwartet"), "30 Tage");
    EXPECT_EQ(tileValue(missing, "Ferienurlaub eingetragen"), "0 Tage");
    EXPECT_EQ(tileValue(missing, "fehlend"), "30 Tage");
    EXPECT_EQ(tileValue(missing, "flexibel"), "0");
    // A missing block lists its five expected dates under Soll and a dash under Ist.
    EXPECT_EQ(rowText(missing, "Herbstferien"),
              "Herbstferien fehlt 12.10.2026, 13.10.2026, 14.10.2026, 15.10.2026, 16.10.2026 -");
    EXPECT_NE(visibleText(missing).find("Ferienblock Status Soll Ist Herbstferien"), std::string::npos);

    // All leave entered, then the entitlement lowered to 27.5: 2.5 days over.
    Json entered = applyMissingBvVacationEntries(state, [] {
                       static int next = 0;
                       return "bv" + std::to_string(++next);
                   }).state;
    entered["profile"]["vacationDays"] = 27.5;
    std::string over = renderBvExport(entered, TODAY);
    EXPECT_EQ(tileValue(over, "Anspruch"), "27.5 Tage");
    EXPECT_EQ(tileValue(over, "Urlaub verbraucht gesamt"), "30 Tage");
    // Thirty days used against an entitlement of 27.5 leave 30 - 27.5 = 2.5 days over.
    EXPECT_EQ(tileValue(over, "über Anspruch"), "2.5 Tage");
    // Once entered, a block is OK and its Ist dates repeat its Soll dates.
    EXPECT_EQ(rowText(over, "Osterferien"),
              "Osterferien OK 22.3.2027, 23.3.2027, 24.3.2027, 25.3.2027, 30.3.2027 22.3.2027, 23.3.2027, "
              "24.3.2027, 25.3.2027, 30.3.2027");
}

TEST(ScheduleDocument, WeeksSideBySideWithTheTakenOverDays) {
    // Anna: Monday 08:00-13:00 in the even week only, so the odd week takes it over.
    Json state = scheduleRecord(week({{"Mo", "08:00", "13:00"}}), week({{"Fr", "09:00", "12:00"}}));
    // The tiles show the certificate days of the fixture's calendar, the end time on those days
    // and one period.
    std::string html = renderScheduleExport(state, TODAY);
    EXPECT_EQ(tileValue(html, "Zeugnistag Halbjahr"), "29.1.2027");
    EXPECT_EQ(tileValue(html, "Zeugnistag Sommer"), "7.7.2027");
    EXPECT_EQ(tileValue(html, "Ende Zeugnistag"), "10:40");
    EXPECT_EQ(tileValue(html, "Zeiträume"), "1");
    EXPECT_NE(
        visibleText(html).find("Stundenplan 1 1.8.2026 - 18.8.2027 Anna Vorlauf 0 min · Nachlauf 0 min"),
        std::string::npos);

    // The text between the first and the second child's headings, so rows of the second child
    // cannot match.
    const std::string anna =
        html.substr(html.find("<h3>Anna</h3>"), html.find("<h3>Ben</h3>") - html.find("<h3>Anna</h3>"));
    EXPECT_EQ(rowText(anna, "Mo", "Gerade Woche"), "Mo 08:00 13:00 0 min 5,00 h");
    // A day planned in one week only is shown in the other week too, marked as taken over.
    EXPECT_EQ(rowText(anna, "Mo", "Ungerade Woche"), "Mo 08:00 13:00 0 min 5,00 h wie andere Woche");
    EXPECT_EQ(rowText(anna, "Fr", "Gerade Woche"), "Fr 09:00 12:00 0 min 3,00 h wie andere Woche");
    EXPECT_EQ(rowText(anna, "Fr", "Ungerade Woche"), "Fr 09:00 12:00 0 min 3,00 h");
    // A day without a slot prints its heading only.
    EXPECT_EQ(rowText(anna, "Mi", "Ungerade Woche"), "Mi") << "no slot: empty cells";
    // Each week totals 5,00 h + 3,00 h = 8,00 h, because each takes over the other's day.
    EXPECT_NE(anna.find("Gerade Woche · 8,00 h"), std::string::npos) << visibleText(anna);
    EXPECT_NE(anna.find("Ungerade Woche · 8,00 h"), std::string::npos);
}

TEST(ScheduleDocument, LeadAndLagAndMissingDates) {
    Json record = scheduleRecordWith(
        Json::array({schedulePeriod("p1", "", "", "2027-08-18",
                                    Json::array({pupilChild("k1", "s1", "", week({{"Mo", "08:00", "14:00"}}),
                                                            Json::object(), 20, 15)}))}));
    // An empty start date, an empty child name and a lead of 20 minutes test the fallbacks: a dash
    // for the date, the heading Kind and a lead shown as 15.
    record["schedulePeriods"][0]["validFrom"] = "";
    record["schedulePeriods"][0]["children"][0]["name"] = "";
    record["schedulePeriods"][0]["children"][0]["preLeadMinutes"] = 20;
    record["schoolYearStart"] = 2030; // no vacation calendar: no certificate days
    record["vacations"] = Json::array();
    std::string html = renderScheduleExport(record, TODAY);
    // Without a calendar both certificate tiles show a dash.
    EXPECT_EQ(tileValue(html, "Zeugnistag Halbjahr"), "-");
    EXPECT_EQ(tileValue(html, "Zeugnistag Sommer"), "-");
    EXPECT_NE(html.find("<h2>Stundenplan</h2>"), std::string::npos) << "a period without label";
    EXPECT_NE(html.find("<p class=\"print-period-range\">- - 18.8.2027</p>"), std::string::npos);
    EXPECT_NE(html.find("<h3>Kind</h3>"), std::string::npos) << "a child without name";
    EXPECT_NE(html.find("Vorlauf 15 min · Nachlauf 15 min"), std::string::npos) << "lead clamped to 15";
    // 07:45-14:15 is 390 minutes with 30 minutes break; the break of the entered times is 0.
    EXPECT_EQ(rowText(html, "Mo", "Gerade Woche"), "Mo 08:00 14:00 0 min 6,00 h");
}

TEST(PrintDocuments, UserTextsArePrintedAsText) {
    Json state = scheduleRecord(week({{"Mo", "08:00", "13:00"}}), Json::object(), week(), week());
    // Markup characters, quotes and apostrophes in names, labels and pupils must come out escaped
    // in every document.
    state["profile"]["firstName"] = "<b>Erika</b>";
    state["profile"]["lastName"] = "\"Muster\" & 'Co'";
    state["profile"]["students"][0]["name"] = "<script>K1</script>";
    state["schedulePeriods"][0]["children"][0]["name"] = "<script>K1</script>";
    state["schedulePeriods"][0]["label"] = "Plan <i>A</i>";
    for (const char* key : {"month", "year", "bv", "schedule", "help"}) {
        auto document = buildExportDocument(state, key, "september", TODAY);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->html.find("<script>"), std::string::npos) << key;
        EXPECT_EQ(document->html.find("<b>Erika"), std::string::npos) << key;
        // First and last name print together with each special character escaped, the apostrophe
        // as &#39;.
        EXPECT_NE(document->html.find("&lt;b&gt;Erika&lt;/b&gt; &quot;Muster&quot; &amp; &#39;Co&#39;"),
                  std::string::npos)
            << key;
    }
    // The schedule also escapes the period label and the child's name in its headings.
    std::string schedule = renderScheduleExport(state, TODAY);
    EXPECT_NE(schedule.find("<h2>Plan &lt;i&gt;A&lt;/i&gt;</h2>"), std::string::npos);
    EXPECT_NE(schedule.find("<h3>&lt;script&gt;K1&lt;/script&gt;</h3>"), std::string::npos);
}

TEST(HelpDocument, HeaderAndSubtitleOfTheSchoolYear) {
    Json state = yearWith({});
    std::string html = renderHelpExport(state, TODAY);
    // The subtitle must follow the heading directly, with nothing in between.
    EXPECT_NE(html.find("<h1>Anleitung und Berechnungsgrundlage</h1><p class=\"print-subtitle\">Schuljahr "
                        "2026/2027</p>"),
              std::string::npos)
        << html;
}
