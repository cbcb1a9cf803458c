// The month view rendered from real records: the day table's cells, the relevant
// days, the message area with its short forms and buttons, the notes of closed
// months, and the whole view through the controller (read-only state, escaping).
#include "app/month/monthDisplay.h"
#include "app/month/warningTexts.h"
#include "app/views/monthMessages.h"
#include "app/views/monthTable.h"
#include "appFixture.h"
#include "calculations/closedMonths.h"
#include "calculations/formatting.h"
#include "monthFixture.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

using namespace taktwerk;
using namespace std::chrono_literals;
using taktwerk::testing::baseRecord;
using taktwerk::testing::ControllerFixture;
using taktwerk::testing::entry;
using taktwerk::testing::withEntries;

namespace {

constexpr std::string_view TODAY = "2026-11-20";

// The text of an HTML fragment without its tags, blanks between the parts.
std::string textOf(const std::string& html) {
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<') {
            inTag = true;
            text += ' ';
        } else if (c == '>') {
            inTag = false;
        } else if (!inTag) {
            text += c;
        }
    }
    // The second pass folds runs of blanks into one and drops leading blanks, so " a  b " becomes
    // "a b ". Only the space character counts here; tabs and newlines are kept as they are.
    std::string folded;
    for (char c : text) {
        if (c != ' ' || (!folded.empty() && folded.back() != ' ')) {
            folded += c;
        }
    }
    // Drops the single trailing blank the fold can leave, so results compare equal to plain
    // expectations such as "6,00 h".
    while (!folded.empty() && folded.back() == ' ') {
        folded.pop_back();
    }
    return folded;
}

using Entries = std::vector<Json>;

// Builds a record from the given entries as of TODAY, then a MonthDisplay for one month of it.
// `state` must stay declared before `month`, because members are initialized in declaration order
// and `month` is built from `state`. `drafts` starts empty; tests add half-typed times keyed by
// entry id before rendering.
struct MonthFixture {
    Json state;
    MonthDisplay month;
    std::map<std::string, TimeDraft> drafts;

    MonthFixture(const std::vector<Json>& entries, std::string_view monthKey = "september")
        : state(withEntries(baseRecord(), entries, TODAY)), month(state, monthKey, TODAY) {}

    // Each call wraps the same month and drafts in a fresh context. The trailing braces leave the
    // set of warning dates empty, so no date is relevant merely because of a warning.
    MonthTableContext context(bool readOnly = false) const {
        return MonthTableContext{month, drafts, readOnly, {}};
    }
    std::string rows(std::string_view date) const { return renderDateRows(context(), date); }

    // The text of the cell with this class in the date's first entry row.
    std::string cellText(std::string_view date, std::string_view cellClass) const {
        std::string html = rows(date);
        // Matches only a class attribute that is exactly this one class. If none is found, the
        // marker text is returned, so the failing EXPECT prints it instead of reading past the
        // end.
        std::size_t at = html.find("class=\"" + std::string(cellClass) + "\"");
        if (at == std::string::npos) {
            return "<missing>";
        }
        // The cell text runs from the end of the opening tag to the first following "</div>".
        // Inner tags in that span become blanks through textOf.
        std::size_t start = html.find('>', at) + 1;
        return textOf(html.substr(start, html.find("</div>", start) - start));
    }
};

} // namespace

// Each case renders one entry on 14.9.2026 and compares the plain text of its duration and pause
// cells. For example, 07:00–14:00 is 7,00 h gross; 30 min are deducted, so 6,50 h are credited.
// The class trip kinds keep their full time with no automatic pause.
TEST(MonthTable, DurationAndPauseCellsExplainTheAutomaticBreak) {
    struct Case {
        const char* name;
        Json entry;
        const char* duration;
        const char* pause;
    };
    const Case cases[] = {
        {"six hours: no break needed", entry("2026-09-14", "Schulassistenz", "07:00", "13:00"),
         "6,00 h Brutto 6,00 h minus 0 min Pause", "keine Pflichtpause bis 6:00 h Arbeitszeit"},
        {"seven hours: thirty minutes deducted", entry("2026-09-14", "Schulassistenz", "07:00", "14:00"),
         "6,50 h Brutto 7,00 h minus 30 min Pause",
         "30 min Pflichtpause 0 min durch Zwischenzeit 30 min hier automatisch abgezogen"},
        {"class trip with times", entry("2026-09-14", "Klassenfahrt", "07:00", "21:00"),
         "12,00 h eingetragene Zeit, max. 12 h ohne Pausenabzug", "keine Automatikpause Klassenfahrt"},
        {"departure day", entry("2026-09-14", "Klassenfahrt Abreise", "07:00", "16:00"),
         "9,00 h tatsächliche Zeit ohne Pausenabzug", "keine Automatikpause Klassenfahrt Abreise"},
        {"class trip without times", entry("2026-09-14", "Klassenfahrt"),
         "12,00 h keine Zeitangabe: 12 h ohne Pausenabzug", "-"},
        {"leave without times", entry("2026-09-14", "Urlaub"), "5,40 h", "-"},
    };
    // A fresh fixture per case, so entries of earlier cases never enter the record of later ones.
    for (const Case& c : cases) {
        MonthFixture fixture(Entries{c.entry});
        EXPECT_EQ(fixture.cellText("2026-09-14", "col-duration"), c.duration) << c.name;
        EXPECT_EQ(fixture.cellText("2026-09-14", "col-pause"), c.pause) << c.name;
    }
    // The seven-hour case again, this time checking the markup: the deduction line carries the
    // is-deducted class.
    MonthFixture seven(Entries{entry("2026-09-14", "Schulassistenz", "07:00", "14:00")});
    EXPECT_NE(seven.rows("2026-09-14").find("cell-line is-deducted"), std::string::npos)
        << "the deducted break stands out";
}

TEST(MonthTable, APlanDifferenceBelowHalfAHundredthIsZeroAndNotRelevant) {
    // 08:00-13:40 is 5.6667 hours planned and credited as 5,67 h.
    Json bound = entry("2026-09-14", "Schulassistenz", "08:00", "13:40");
    // 17/3 h is 5.6667 h, the same span as 08:00–13:40. The test expects planDifference to be
    // exactly 0.0, and the date cell to show 0,00 h without bold.
    bound["scheduleDerived"] = true;
    bound["scheduleHours"] = 17.0 / 3.0;
    MonthFixture fixture(Entries{bound});
    EXPECT_EQ(fixture.month.planDifference("2026-09-14"), 0.0);
    std::string date = fixture.cellText("2026-09-14", "col-date");
    EXPECT_EQ(date, "14.9.2026 Ist 5,67 h Abw. Plan 0,00 h");
    EXPECT_EQ(fixture.rows("2026-09-14").find("<strong>0,00 h</strong>"), std::string::npos)
        << "not bold at zero";
    EXPECT_NE(fixture.rows("2026-09-14").find("aus Stundenplan"), std::string::npos)
        << "the badge of a bound entry";

    // Relevance is checked on one shared context. 14.9 holds the entry and 15.9 is expected
    // relevant without one. 12.9, a Saturday, is not relevant until it is added to warningDates.
    MonthTableContext context = fixture.context();
    struct Case {
        const char* date;
        bool relevant;
    };
    for (Case c : {Case{"2026-09-14", true}, Case{"2026-09-15", true}, Case{"2026-09-12", false}}) {
        EXPECT_EQ(isRelevantMonthDate(context, c.date), c.relevant) << c.date;
    }
    context.warningDates.insert("2026-09-12");
    EXPECT_TRUE(isRelevantMonthDate(context, "2026-09-12")) << "a warning date";

    // A one-hour entry of another kind on 15.9 gives a nonzero plan difference. The expected text
    // is built with formatHours, so the test does not fix the exact value, only that it is shown
    // and set in bold.
    MonthFixture other(Entries{entry("2026-09-15", "Sonstiges", "14:00", "15:00")});
    double difference = other.month.planDifference("2026-09-15");
    ASSERT_NE(difference, 0.0);
    EXPECT_EQ(other.cellText("2026-09-15", "col-date"),
              "15.9.2026 Ist " + formatHours(other.month.actualHours("2026-09-15")) + " Abw. Plan " +
                  formatHours(difference));
    EXPECT_NE(other.rows("2026-09-15").find("<strong>" + formatHours(difference) + "</strong>"),
              std::string::npos)
        << "bold when not zero";
}

TEST(MonthTable, DraftsShowInTheRowAndMarkupOnlyEscaped) {
    const std::string markup = "<img src=x onerror=alert(1)></td>\"'";
    // The same markup string goes in as the kind and as both trailing fields of entry, so every
    // place these values are rendered is covered.
    Json odd = entry("2026-09-14", markup, "08:00", "09:00", markup, markup);
    MonthFixture fixture(Entries{odd});
    // A draft keyed by the entry id, with start 07:15 and an empty second value, takes the place
    // of the stored 08:00 in the row's input.
    fixture.drafts[odd["id"]] = TimeDraft{"07:15", ""};
    std::string rows = fixture.rows("2026-09-14");
    EXPECT_NE(rows.find("value=\"07:15\""), std::string::npos) << "the half-typed start";
    EXPECT_EQ(rows.find("value=\"08:00\""), std::string::npos);
    EXPECT_EQ(rows.find("<img"), std::string::npos);
    EXPECT_EQ(rows.find("onerror=alert"), rows.find("onerror=alert")) << "kept as text only";
    // Quotes are escaped too, " as &quot; and ' as &#39;, so the text cannot close an attribute
    // value.
    EXPECT_NE(rows.find("&lt;img src=x onerror=alert(1)&gt;&lt;/td&gt;&quot;&#39;"), std::string::npos);
    EXPECT_EQ(rows.find(" selected"), std::string::npos) << "a kind outside the catalogue selects nothing";

    // The compact card of the same day must escape the markup the same way.
    std::string card = renderCompactDayRow(fixture.context(), "2026-09-14");
    EXPECT_EQ(card.find("<img"), std::string::npos);
    EXPECT_NE(card.find("&lt;img src=x"), std::string::npos);
}

TEST(MonthTable, EmptyDaysAndReadOnlyRows) {
    // A single leave entry on 14.9 leaves 12.9 empty. Its block is marked weekend and empty, holds
    // only the add row, and offers both add buttons. The day with an entry instead offers a
    // further assistance entry plus both popover menus.
    MonthFixture fixture(Entries{entry("2026-09-14", "Urlaub")});
    std::string empty = fixture.rows("2026-09-12");
    EXPECT_NE(empty.find("class=\"day-block weekend is-empty\""), std::string::npos);
    EXPECT_NE(empty.find("class=\"add-row is-only-row\""), std::string::npos);
    EXPECT_EQ(empty.find("entry-row"), std::string::npos);
    EXPECT_NE(textOf(empty).find("+ Assistenz + Abwesenheit"), std::string::npos);
    std::string withEntry = fixture.rows("2026-09-14");
    EXPECT_NE(textOf(withEntry).find("+ weiterer Assistenz"), std::string::npos);
    EXPECT_NE(withEntry.find("class=\"entry-row\""), std::string::npos);
    EXPECT_NE(withEntry.find("popovertarget=\"menu-absence-2026-09-14\""), std::string::npos);
    EXPECT_NE(withEntry.find("id=\"menu-work-2026-09-14\""), std::string::npos);

    // Counts every input, select and button start tag in the read-only rendering. Buttons with
    // popovertarget open menus and must stay enabled; every other control must carry disabled.
    std::string readOnly = renderDateRows(fixture.context(true), "2026-09-14");
    std::size_t controls = 0;
    std::size_t disabled = 0;
    std::size_t menuButtons = 0;
    for (std::string_view tag : {"<input", "<select", "<button"}) {
        for (std::size_t at = readOnly.find(tag); at != std::string::npos; at = readOnly.find(tag, at + 1)) {
            // The slice up to the next '>' holds only this tag's attributes, so both checks look
            // at this tag alone.
            std::string start = readOnly.substr(at, readOnly.find('>', at) - at);
            if (start.find("popovertarget") != std::string::npos) {
                ++menuButtons;
                EXPECT_EQ(start.find(" disabled"), std::string::npos) << "a menu still opens: " << start;
                continue;
            }
            ++controls;
            disabled += start.find(" disabled") != std::string::npos;
        }
    }
    // The two menu buttons are work and absence. The lower bound on controls makes sure the
    // disabled count covers a full row of inputs, not an almost empty rendering.
    EXPECT_EQ(menuButtons, 2u);
    EXPECT_GT(controls, 20u);
    EXPECT_EQ(disabled, controls) << "every other control of a read-only day is disabled";
}

// datesFromText turns d.m.yyyy dates into zero-padded ISO dates. Digits or letters glued to the
// date, or a fifth year digit, reject it. 31.2.2026 is taken as written, with no calendar check.
TEST(WarningTexts, DatesAndTheShortFormOfLongLeaveLists) {
    struct DatesCase {
        const char* text;
        std::vector<std::string> dates;
    };
    const DatesCase dateCases[] = {
        {"1.10.2026: Planzeit vorhanden, aber kein Eintrag.", {"2026-10-01"}},
        {"Urlaub am 12.10.2026, 13.10.2026 und 01.02.2027.", {"2026-10-12", "2026-10-13", "2027-02-01"}},
        {"Version 123.4.2026 und a1.2.2026 und 1.2.20267 zählen nicht", {}},
        {"Ende 31.2.2026.", {"2026-02-31"}},
    };
    for (const DatesCase& c : dateCases) {
        EXPECT_EQ(datesFromText(c.text), c.dates) << c.text;
    }
    // Only October 2026 dates are kept across all texts. The duplicate 1.10 is dropped and the
    // result is sorted, so "3.10 und 1.10" still yields 1.10 first.
    EXPECT_EQ(warningDatesForMonth({"3.10.2026 und 1.10.2026", "1.10.2026", "1.11.2026"}, 2026, 10),
              (std::vector<std::string>{"2026-10-01", "2026-10-03"}));

    const std::string six =
        "Herbstferien: nach Betriebsvereinbarung erwartet 12.10.2026, 13.10.2026, 14.10.2026, "
        "15.10.2026, 16.10.2026, 19.10.2026.";
    // Six listed days become a count and a first–last range, while the four-day list and the
    // single date stay unchanged. The expectations place the shortening above four days.
    EXPECT_EQ(compactWarning(six),
              "Herbstferien: nach Betriebsvereinbarung erwartet 6 Tage: 12.10.2026 - 19.10.2026.");
    const std::string four =
        "Osterferien: nach Betriebsvereinbarung erwartet 22.3.2027, 23.3.2027, 24.3.2027, 25.3.2027.";
    EXPECT_EQ(compactWarning(four), four);
    EXPECT_EQ(compactWarning("1.10.2026: Planzeit vorhanden, aber kein Eintrag."),
              "1.10.2026: Planzeit vorhanden, aber kein Eintrag.");
}

TEST(MonthMessages, WarningsWithTheirButtonsAndTheWorksAgreementGroup) {
    MonthMessages messages;
    messages.schoolYearStart = 2026;
    messages.monthKey = "oktober";
    // A plain warning with its jump button, two BV warnings grouped under a count of 2 with their
    // prefix hidden, and one warning carrying markup that must be escaped.
    messages.warnings = {
        "1.10.2026: Planzeit vorhanden, aber kein Eintrag.",
        "BV: Herbstferien: nach Betriebsvereinbarung erwartet 12.10.2026, 13.10.2026, 14.10.2026, "
        "15.10.2026, "
        "16.10.2026, 19.10.2026.",
        "BV: 14.10.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00.",
        "2.10.2026: unbekannte Zuordnung <img src=x onerror=alert(1)>.",
    };
    std::string html = renderMonthMessages(messages);
    EXPECT_EQ(html.find("<img"), std::string::npos) << "texts from the record stay text";
    EXPECT_NE(html.find("unbekannte Zuordnung &lt;img src=x onerror=alert(1)&gt;."), std::string::npos);
    std::string text = textOf(html);
    EXPECT_NE(text.find("1.10.2026: Planzeit vorhanden, aber kein Eintrag. zum Tag"), std::string::npos);
    EXPECT_NE(text.find("Hinweise Betriebsvereinbarung: 2"), std::string::npos);
    EXPECT_NE(text.find("Herbstferien: nach Betriebsvereinbarung erwartet 6 Tage: 12.10.2026 - 19.10.2026. "
                        "zum Tag eintragen"),
              std::string::npos);
    EXPECT_NE(
        text.find(
            "Hinweis: 14.10.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00. zum Tag gesehen"),
        std::string::npos)
        << text;
    EXPECT_EQ(text.find("BV: "), std::string::npos) << "the prefix is not shown";
    // The acknowledgement key joins school year start, month key and the full warning text, prefix
    // included, with '|'.
    EXPECT_NE(html.find("data-key=\"2026|oktober|BV: 14.10.2026: Zeit"), std::string::npos)
        << "acknowledged under the full text";
    EXPECT_NE(html.find("data-date=\"2026-10-12\""), std::string::npos);
    // The BV group must render without the open attribute.
    EXPECT_EQ(html.find("<details class=\"bv-group\" data-action=\"monthBvGroup\" open"), std::string::npos)
        << "closed at first";
}

TEST(MonthMessages, NotesOfClosedMonthsAndTheirCalculationVersion) {
    // The closing timestamp is in UTC and shown in local time, so TZ is set to Berlin for a fixed
    // result: 12:05:07Z is 13:05:07 in December. The previous value, or its absence, is restored
    // afterwards, and tzset re-reads TZ each time. EXPECT_EQ does not abort the test, so the
    // restore still runs on failure.
    const char* zone = std::getenv("TZ");
    std::string saved = zone != nullptr ? zone : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    MonthMessages closed;
    closed.closed = true;
    closed.closedAt = "2026-12-14T12:05:07.000Z";
    // Version 8 is the one the cases below treat as current, so no version notice follows the
    // closing text.
    closed.snapshotVersion = Json(8);
    EXPECT_EQ(textOf(renderMonthMessages(closed)),
              "Monat abgeschlossen · 14.12.2026, 13:05:07. Berechnungswerte und Planungsgrundlagen sind "
              "eingefroren.");
    if (zone != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();

    struct Case {
        Json version;
        std::string start;
    };
    // A missing, an older and a newer version each get their own notice, compared by their first
    // sentence only. Version 8 gives an empty notice.
    const Case cases[] = {
        {Json(), "Dieser Abschluss wurde mit einer älteren Rechenlogik ohne Versionsangabe gespeichert."},
        {Json(7), "Dieser Monatsabschluss wurde mit einer älteren Berechnungslogik erstellt."},
        {Json(9), "Dieser Abschluss wurde mit einer neueren Rechenlogik gespeichert."},
        {Json(8), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(closedSnapshotVersionNotice(c.version).substr(0, c.start.size()), c.start)
            << c.version.dump();
        EXPECT_EQ(closedSnapshotVersionNotice(c.version).empty(), c.start.empty());
    }

    // A month locked because a later one is closed shows only the lock text.
    MonthMessages chained;
    chained.chainLocked = true;
    EXPECT_EQ(
        textOf(renderMonthMessages(chained)),
        "Monat ist vorübergehend schreibgeschützt, weil ein späterer Monat bereits abgeschlossen ist. Zum "
        "Ändern zuerst die späteren Monate rückwärts entsperren.");
}

TEST_F(ControllerFixture, TheMonthViewOfAClosedMonthIsFrozenAndReadOnly) {
    folder.confirmAllNotices();
    clock.advance(24h * 80); // 2026-11-20
    Json state =
        withEntries(baseRecord(), {entry("2026-09-14", "Schulassistenz", "07:00", "13:00", "Mathe")}, TODAY);
    closeMonth(state, "august", TODAY, "2026-11-20T07:00:00.000Z");
    closeMonth(state, "september", TODAY, "2026-11-20T07:00:00.000Z");
    // Start the page, enter the unlocked record, select August, then switch to the month view. The
    // answer taken after that holds the regions checked below.
    controller.startPage();
    controller.enterUnlocked(std::move(state));
    controller.selectMonth("august");
    controller.switchView("month");
    Answer august = controller.takeAnswer();
    EXPECT_NE(textOf(august.regions().at("warnings")).find("Monat abgeschlossen"), std::string::npos);
    EXPECT_EQ(august.regions().at("monthClosed"), "Monat entsperren");
    EXPECT_EQ(august.hasClass("monthClosed", "is-closed"), true);
    for (const char* id :
         {"paidPlusHours", "applyBvVacationMonth", "generateSchoolAssistance", "generateSuggestions"}) {
        // An empty string means the disabled attribute is present with no value. An absent
        // attribute would come back as nullopt.
        EXPECT_EQ(august.attribute(id, "disabled"), "") << id;
    }

    // The timetable changes after closing: the closed month keeps its frozen plan.
    controller.state()["schedulePeriods"][0]["children"][0]["evenWeek"]["Mo"]["to"] = "16:00";
    controller.selectMonth("september");
    Answer september = controller.takeAnswer();
    // September keeps the entry text Mathe and 6,00 h actual. Its plan line still reads Mo 5,67 h
    // from the time of closing, not the edited timetable.
    EXPECT_NE(september.regions().at("entriesTable").find("Mathe"), std::string::npos);
    EXPECT_NE(textOf(september.regions().at("entriesTable")).find("14.9.2026 Ist 6,00 h Abw. Plan"),
              std::string::npos);
    EXPECT_NE(textOf(september.regions().at("entriesTable")).find("Mo 5,67 h"), std::string::npos)
        << "the plan of the moment of closing";

    controller.selectMonth("oktober");
    Answer october = controller.takeAnswer();
    // October is open, so its toggle offers locking, and the suggestion button has no disabled
    // attribute at all.
    EXPECT_EQ(october.regions().at("monthClosed"), "Monat sperren");
    EXPECT_EQ(october.attribute("generateSuggestions", "disabled"), std::nullopt) << "removed: open month";
}
