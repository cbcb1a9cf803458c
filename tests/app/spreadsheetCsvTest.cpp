// "CSV für Tabellenkalkulation": the cell rules (formula guard, quoting, decimal
// comma, dates), the form of the whole text (byte order mark, semicolons, CR LF) and
// the month and year texts from real records of a small school year 2026/2027 with
// the built-in calendar, checked against the figures of the month sheet and the
// school-year overview. Last comes the export page's action.
#include "app/csv/spreadsheetCsv.h"

#include "app/csv/csvText.h"
#include "app/router.h"
#include "appFixture.h"
#include "calculations/closedMonths.h"
#include "calculations/month.h"
#include "calculations/overview.h"
#include "monthFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace taktwerk;
using taktwerk::testing::baseRecord;
using taktwerk::testing::entry;
using taktwerk::testing::withEntries;

namespace {

// Checks the spreadsheet CSV export in three layers. First come the cell formatters for text,
// hours, numbers and dates and the document writer. Then the month and year texts, generated from
// fixture records and read back through parseCsv and compared with computeMonth and
// computeOverview. Last, the exportCsv action, reached through the router. parseCsv undoes only
// the quoting and keeps the apostrophe guard, so tests see the cells exactly as a spreadsheet
// would read the text. TODAY is the reference date passed to the record and calculation helpers;
// the controller tests instead use the test clock's date for the content they compare.
constexpr std::string_view TODAY = "2026-11-20";

// --- Reading CSV text back ----------------------------------------------------------

using Row = std::vector<std::string>;

// The rows of a CSV text as a spreadsheet reads them: after the byte order mark,
// lines end in CR LF; cells are separated by ";" and may be quoted with "" inside.
std::vector<Row> parseCsv(std::string_view text) {
    // The first three bytes must be the byte order mark; they are stripped before any cell is
    // read.
    EXPECT_EQ(text.substr(0, 3), CSV_BYTE_ORDER_MARK);
    text.remove_prefix(3);
    std::vector<Row> rows;
    Row row;
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Inside quotes a doubled quote is one literal quote, and CR, LF and ";" are kept as cell
        // content.
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            row.push_back(std::move(cell));
            cell.clear();
        } else if (c == '\r') {
            EXPECT_EQ(text.substr(i, 2), "\r\n") << "a bare CR outside quotes";
            row.push_back(std::move(cell));
            cell.clear();
            rows.push_back(std::move(row));
            row.clear();
            ++i;
        } else {
            // A bare LF outside quotes fails the test but is still added to the cell, so parsing
            // goes on.
            EXPECT_NE(c, '\n') << "a bare LF outside quotes";
            cell += c;
        }
    }
    // Leftover content means the last line did not end in CR LF. A line ending in ";" CR LF still
    // gives an empty last cell.
    EXPECT_TRUE(cell.empty() && row.empty()) << "the text must end with CR LF";
    return rows;
}

// A German decimal cell read back as a number.
double number(const std::string& cell) {
    std::string text = cell;
    // Only the first comma is replaced, so "1234,50" reads as 1234.5. An empty cell makes
    // std::stod throw, so this is only used on cells that must hold a number.
    if (std::size_t comma = text.find(','); comma != std::string::npos) {
        text[comma] = '.';
    }
    std::size_t used = 0;
    double value = std::stod(text, &used);
    // The whole cell must be consumed, so trailing text such as a unit fails the test.
    EXPECT_EQ(used, text.size()) << cell;
    return value;
}

// The rows whose first cell is the date and third cell the line type.
std::vector<Row> linesOf(const std::vector<Row>& rows, std::string_view date, std::string_view type) {
    std::vector<Row> found;
    for (const Row& row : rows) {
        // Rows with fewer than three cells are skipped, so the row index stays in range.
        if (row.size() > 2 && row[0] == date && row[2] == type) {
            found.push_back(row);
        }
    }
    return found;
}

// Column indexes of the month text, in the order of its heading row.
enum MonthColumn {
    DATE,
    WEEKDAY,
    LINE,
    KIND,
    FROM,
    TO,
    PAUSE,
    HOURS,
    ACTIVITY,
    NOTE,
    PLAN,
    ACTUAL,
    DIFFERENCE
};

} // namespace

// --- Cells --------------------------------------------------------------------------

TEST(CsvText, TextCellsAreGuardedAgainstFormulasAndQuotedWhereNeeded) {
    struct Case {
        const char* name;
        std::string value;
        std::string cell;
    };
    // Text starting with =, +, -, @, tab or CR gets a leading apostrophe. The same characters
    // later in the text leave it alone. Quoting follows the guard, so an apostrophe can end up
    // inside the quotes.
    const Case cases[] = {
        {"plain text", "Elterngespräch", "Elterngespräch"},
        {"empty", "", ""},
        {"equals sign", "=SUMME(A1:A9)", "'=SUMME(A1:A9)"},
        {"plus", "+49 511", "'+49 511"},
        {"minus", "-Ausflug", "'-Ausflug"},
        {"at sign", "@Leitung", "'@Leitung"},
        {"tab", "\t=1+1", "'\t=1+1"},
        {"carriage return, then quoted", "\r=1+1", "\"'\r=1+1\""},
        {"formula character later in the text", "a=b-c", "a=b-c"},
        {"semicolon", "Hof; Pause", "\"Hof; Pause\""},
        {"quotes doubled", "sagte \"ja\"", "\"sagte \"\"ja\"\"\""},
        {"line feed", "Zeile 1\nZeile 2", "\"Zeile 1\nZeile 2\""},
        {"guard and quotes together", "=HYPERLINK(\"http://x\";\"klick\")",
         "\"'=HYPERLINK(\"\"http://x\"\";\"\"klick\"\")\""},
        {"apostrophe already there", "'=1", "'=1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(csvText(c.value), c.cell) << c.name;
    }
}

TEST(CsvText, NumbersWithDecimalCommaAndDatesWithLeadingZeros) {
    struct HoursCase {
        double hours;
        const char* cell;
    };
    // Hours always have two decimals. 1.005 is expected as 1,01 even though its double lies just
    // below 1.005. -0.004 rounds to 0,00 without a minus sign, and NaN or infinity also give 0,00.
    for (const HoursCase& c : std::vector<HoursCase>{{7.75, "7,75"},
                                                     {0, "0,00"},
                                                     {-2.5, "-2,50"},
                                                     {1234.5, "1234,50"},
                                                     {5.666666, "5,67"},
                                                     {1.005, "1,01"},
                                                     {-0.004, "0,00"},
                                                     {std::numeric_limits<double>::quiet_NaN(), "0,00"},
                                                     {std::numeric_limits<double>::infinity(), "0,00"}}) {
        EXPECT_EQ(csvHours(c.hours), c.cell) << c.hours;
    }
    // csvNumber drops trailing zeros, so whole numbers have no decimal part and 1.5 becomes 1,5.
    EXPECT_EQ(csvNumber(30), "30");
    EXPECT_EQ(csvNumber(1.5), "1,5");
    EXPECT_EQ(csvNumber(0), "0");
    EXPECT_EQ(csvNumber(-3), "-3");
    EXPECT_EQ(csvNumber(2500), "2500");

    EXPECT_EQ(csvDate("2026-10-01"), "01.10.2026");
    EXPECT_EQ(csvDate("2027-08-31"), "31.08.2027");
    // Only a valid date becomes a date; anything else is a guarded text.
    EXPECT_EQ(csvDate("-1"), "'-1");
    // 2027 is not a leap year, so this date stays plain text; a non-date starting with "-" gets
    // the formula guard.
    EXPECT_EQ(csvDate("2027-02-29"), "2027-02-29");
}

TEST(CsvText, ADocumentIsByteOrderMarkThenLinesEndingInCrLf) {
    CsvDocument csv;
    csv.addHeadings({"Datum", "Stunden"});
    csv.addRow({csvDate("2026-09-01"), csvHours(-2.5)});
    csv.addRow({csvText("zwei\nZeilen"), ""});
    // The text starts with the byte order mark bytes, ends each line in CR LF and joins cells with
    // ";". The empty second cell leaves a trailing ";" before the line end.
    EXPECT_EQ(csv.text(), "\xEF\xBB\xBF"
                          "Datum;Stunden\r\n"
                          "01.09.2026;-2,50\r\n"
                          "\"zwei\nZeilen\";\r\n");
}

// --- The month ----------------------------------------------------------------------

TEST(MonthCsv, OneDayLinePerDateThenItsEntriesWithTheSheetsFigures) {
    // 2026-09-01 (Tuesday, week 36, even): planned 08:00-13:40 (5.6667 h). 2026-09-08
    // (week 37, odd): planned 07:30-14:30 with 30 minutes break (6.5 h).
    const Json state = withEntries(baseRecord(),
                                   {entry("2026-09-01", "Schulassistenz", "08:00", "13:40"),
                                    entry("2026-09-01", "DB", "14:00", "16:00", "Teamsitzung", "Raum 2"),
                                    entry("2026-09-08", "Schulassistenz", "07:00", "14:30"),
                                    entry("2026-09-12", "Sonstiges", "09:00", "10:00")},
                                   TODAY);
    // The month is named by its state key, and TODAY is passed as the reference date.
    const std::string text = monthCsv(state, "september", TODAY);
    const std::vector<Row> rows = parseCsv(text);

    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (Row{"Datum", "Tag", "Zeile", "Zuordnung", "von", "bis", "Pause abgezogen (min)",
                            "Stunden", "Tätigkeit", "Notiz", "Plan (h)", "Ist (h)", "Abw. Plan (h)"}));
    // Heading, 30 day lines, 4 entry lines; every line has the 13 cells.
    EXPECT_EQ(rows.size(), 1u + 30u + 4u);
    for (const Row& row : rows) {
        EXPECT_EQ(row.size(), 13u) << row[0];
    }
    EXPECT_EQ(rows[1][DATE], "01.09.2026");
    EXPECT_EQ(rows[1][LINE], "Tag");
    EXPECT_EQ(rows[2][LINE], "Eintrag"); // entries follow their day line
    EXPECT_EQ(rows.back()[DATE], "30.09.2026");

    // The plan and the union of plan and "DB" credit 7.5 hours: 1,83 above the plan.
    const std::vector<Row> first = linesOf(rows, "01.09.2026", "Tag");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], (Row{"01.09.2026", "Di", "Tag", "", "08:00", "13:40", "0", "", "", "", "5,67", "7,50",
                             "1,83"}));
    const std::vector<Row> firstEntries = linesOf(rows, "01.09.2026", "Eintrag");
    ASSERT_EQ(firstEntries.size(), 2u);
    // 460 minutes of work need 30 minutes of break; the gap of 20 covers part of it, and
    // the day rule takes the other 10 from the later entry.
    EXPECT_EQ(firstEntries[1], (Row{"01.09.2026", "Di", "Eintrag", "DB", "14:00", "16:00", "10", "1,83",
                                    "Teamsitzung", "Raum 2", "", "", ""}));

    // 07:00-14:30 is 450 minutes: the day rule deducts 30 minutes, 7,00 hours are left.
    const std::vector<Row> eighth = linesOf(rows, "08.09.2026", "Eintrag");
    ASSERT_EQ(eighth.size(), 1u);
    EXPECT_EQ(eighth[0][PAUSE], "30");
    EXPECT_EQ(eighth[0][HOURS], "7,00");
    // The day line shows the planned times, 07:30 and the 30-minute break, not the entry's 07:00
    // start.
    const Row eighthDay = linesOf(rows, "08.09.2026", "Tag").at(0);
    EXPECT_EQ(eighthDay[FROM], "07:30");
    EXPECT_EQ(eighthDay[PAUSE], "30");
    EXPECT_EQ(eighthDay[PLAN], "6,50");

    // A school day without entries: nothing credited, the whole plan below it.
    const Row second = linesOf(rows, "02.09.2026", "Tag").at(0);
    EXPECT_EQ(second[ACTUAL], "0,00");
    // A negative difference is written by the number formatter, so it is not guarded like user
    // text.
    EXPECT_EQ(second[DIFFERENCE], "-5,67") << "a negative figure stays a number, no apostrophe";

    // A Saturday has its day line too, without plan.
    const Row saturday = linesOf(rows, "12.09.2026", "Tag").at(0);
    // A day line is written even without a plan, so the count stays 30.
    EXPECT_EQ(saturday[WEEKDAY], "Sa");
    EXPECT_EQ(saturday[PLAN], "0,00");

    // The day lines' credits add up to the month's actual hours.
    const Json result = computeMonth(state, "september", TODAY);
    // Each day line's actual cell is rounded to two decimals and may be off by up to 0.005, so the
    // sum over 30 days is allowed 30 times that.
    double credited = 0;
    for (const Row& row : rows) {
        if (row[LINE] == "Tag") {
            credited += number(row[ACTUAL]);
        }
    }
    EXPECT_NEAR(credited, result["actualHours"].get<double>(), 0.005 * 30);
}

TEST(MonthCsv, UserTextCannotBecomeAFormulaOrBreakTheLines) {
    const Json state =
        withEntries(baseRecord(),
                    {entry("2026-09-01", "Schulassistenz", "08:00", "13:40",
                           "=HYPERLINK(\"http://böse\";\"hier\")", "+1; danach\r\nneue Zeile"),
                     entry("2026-09-02", "Schulassistenz", "08:00", "13:40", "@SUMME(A1)", "-5")},
                    TODAY);
    const std::vector<Row> rows = parseCsv(monthCsv(state, "september", TODAY));
    // The CR LF inside the note is quoted, so parseCsv keeps it in the cell and the row count
    // stays at heading, 30 days and 2 entries.
    EXPECT_EQ(rows.size(), 1u + 30u + 2u) << "a line break inside a note stays inside its cell";

    const Row first = linesOf(rows, "01.09.2026", "Eintrag").at(0);
    EXPECT_EQ(first[ACTIVITY], "'=HYPERLINK(\"http://böse\";\"hier\")");
    // The note starts with "+", so it is guarded; the ";" and CR LF inside it stay in the one
    // quoted cell.
    EXPECT_EQ(first[NOTE], "'+1; danach\r\nneue Zeile");
    const Row second = linesOf(rows, "02.09.2026", "Eintrag").at(0);
    EXPECT_EQ(second[ACTIVITY], "'@SUMME(A1)");
    EXPECT_EQ(second[NOTE], "'-5") << "a note is text even when it looks like a number";
}

TEST(MonthCsv, AClosedMonthIsWrittenFromItsSnapshot) {
    Json state = withEntries(baseRecord(),
                             {entry("2026-08-13", "Schulassistenz", "08:00", "13:40", "", "vorher"),
                              entry("2026-09-01", "Schulassistenz", "08:00", "13:40", "", "vorher"),
                              entry("2026-09-02", "DB", "14:00", "15:00")},
                             TODAY);
    // August is closed before September, both with the same timestamp.
    closeMonth(state, "august", TODAY, "2026-10-01T08:00:00.000Z");
    closeMonth(state, "september", TODAY, "2026-10-01T08:00:00.000Z");
    ASSERT_TRUE(computeMonth(state, "september", TODAY)["closed"].get<bool>());
    const std::string frozen = monthCsv(state, "september", TODAY);

    // Later changes: the note, one entry removed, another timetable.
    Json& entries = state["entries"]["september"];
    entries[0]["note"] = "nachher";
    entries.erase(1);
    state["schedulePeriods"][0]["children"][0]["evenWeek"]["Di"] = {{"from", "09:00"}, {"to", "12:00"}};

    // A closed month is written from its snapshot, so none of the later changes shows and the text
    // is unchanged byte for byte.
    EXPECT_EQ(monthCsv(state, "september", TODAY), frozen);
    const std::vector<Row> rows = parseCsv(frozen);
    EXPECT_EQ(linesOf(rows, "01.09.2026", "Eintrag").at(0)[NOTE], "vorher");
    EXPECT_EQ(linesOf(rows, "02.09.2026", "Eintrag").size(), 1u);
    EXPECT_EQ(linesOf(rows, "01.09.2026", "Tag").at(0)[FROM], "08:00");

    // Reopened, the month is written from the current data.
    reopenMonth(state, "september");
    // After reopening, the text is built from the live data: the new note, no DB entry, and the
    // plan starting at 09:00.
    const std::vector<Row> live = parseCsv(monthCsv(state, "september", TODAY));
    EXPECT_EQ(linesOf(live, "01.09.2026", "Eintrag").at(0)[NOTE], "nachher");
    EXPECT_TRUE(linesOf(live, "02.09.2026", "Eintrag").empty());
    EXPECT_EQ(linesOf(live, "01.09.2026", "Tag").at(0)[FROM], "09:00");
}

// --- The year -----------------------------------------------------------------------

TEST(YearCsv, ThirteenRowsWithTheFiguresOfTheOverview) {
    Json record = baseRecord();
    record["profile"]["openingBalance"] = 10;
    // September gets 2 paid-out plus hours, which should appear in the ausbezahlt column.
    record["monthSettings"]["september"] = {{"paidPlusHours", 2}};
    Json state = withEntries(record,
                             {entry("2026-08-13", "Schulassistenz", "08:00", "13:40"),
                              entry("2026-09-01", "DB", "14:00", "16:00"), entry("2026-09-02", "Urlaub"),
                              entry("2026-09-03", "Krank"), entry("2026-09-04", "Schüler krank"),
                              entry("2026-09-07", "Vertretung", "08:00", "12:00"),
                              entry("2026-09-08", "Fahrzeiten", "14:30", "15:00"),
                              entry("2026-09-09", "Sonstiges", "15:00", "15:45")},
                             TODAY);
    closeMonth(state, "august", TODAY, "2026-10-01T08:00:00.000Z");
    // A later opening balance does not move the closed August.
    state["profile"]["openingBalance"] = 50;

    const std::vector<Row> rows = parseCsv(yearCsv(state, TODAY));
    // A heading plus 13 months, from the first August to the second August of the school year.
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0],
              (Row{"Monat", "Vertrag-Soll", "Planzeit", "Ist", "ausbezahlt", "Saldo Monat", "Saldo gesamt",
                   "Urlaub", "Krank", "SK/SbA", "Vertretung", "DB", "Fahrzeit", "Sonstiges"}));
    EXPECT_EQ(rows[1][0], "August 2026");
    EXPECT_EQ(rows[2][0], "September 2026");
    EXPECT_EQ(rows[13][0], "August 2027");
    // August: 13 accounting dates of 5.4 hours; 13 August (odd week, planned 6.5 hours)
    // worked shorter than planned, credited with the plan.
    EXPECT_EQ(rows[1][1], "70,20");
    EXPECT_EQ(rows[1][3], "6,50");
    EXPECT_EQ(rows[1][5], "-63,70");
    EXPECT_EQ(rows[1][6], "-53,70") << "the frozen balance from the opening balance of 10";
    EXPECT_EQ(rows[2][1], "118,80");
    EXPECT_EQ(rows[2][4], "2,00");
    // One day each of leave, sickness, pupil absence and substitution, then the hours of DB
    // 14:00-16:00 = 2,00, travel 14:30-15:00 = 0,50 and other work 15:00-15:45 = 0,75.
    EXPECT_EQ((Row{rows[2].begin() + 7, rows[2].end()}), (Row{"1", "1", "1", "1", "2,00", "0,50", "0,75"}));

    const Json overview = computeOverview(state, TODAY);
    const char* hoursMembers[] = {"contractTargetHours", "planHours",  "actualHours",
                                  "paidPlusHours",       "monthSaldo", "cumulativeSaldo"};
    for (std::size_t i = 0; i < 13; ++i) {
        const Row& row = rows[i + 1];
        const Json& month = overview[i];
        ASSERT_EQ(row.size(), 14u);
        EXPECT_EQ(row[0], month["label"]);
        // Columns 1 to 6 are the hour members in hoursMembers order; each must read back exactly
        // as the overview's figure.
        for (std::size_t column = 0; column < 6; ++column) {
            EXPECT_DOUBLE_EQ(number(row[column + 1]), month[hoursMembers[column]].get<double>())
                << month["key"] << " " << hoursMembers[column];
        }
        // Columns 7 to 10 are day counts; columns 11 to 13 are hours per assignment.
        EXPECT_EQ(number(row[7]), month["absenceDays"]["urlaub"].get<double>());
        EXPECT_EQ(number(row[8]), month["absenceDays"]["krank"].get<double>());
        EXPECT_EQ(number(row[9]), month["studentAbsenceDays"].get<double>());
        EXPECT_EQ(number(row[10]), month["substitutionDays"].get<double>());
        EXPECT_DOUBLE_EQ(number(row[11]), month["byAssignment"]["DB"].get<double>());
        EXPECT_DOUBLE_EQ(number(row[12]), month["byAssignment"]["Fahrzeiten"].get<double>());
        EXPECT_DOUBLE_EQ(number(row[13]), month["byAssignment"]["Sonstiges"].get<double>());
    }
}

TEST(SpreadsheetCsv, FileNamesNameTheMonthAndTheSchoolYear) {
    const Json state = withEntries(baseRecord(), {}, TODAY);
    // The month key gives the German month name with its umlaut and the calendar year inside the
    // school year; "august2" is the August at the year's end.
    EXPECT_EQ(monthCsvFileName(state, "oktober"), "Monatsnachweis-Oktober-2026.csv");
    EXPECT_EQ(monthCsvFileName(state, "maerz"), "Monatsnachweis-März-2027.csv");
    EXPECT_EQ(monthCsvFileName(state, "august2"), "Monatsnachweis-August-2027.csv");
    // The year file is named after the school year's two calendar years.
    EXPECT_EQ(yearCsvFileName(state), "Jahresauswertung-2026-2027.csv");
}

// --- The export page's action ---------------------------------------------------------

namespace {

struct CsvExport : taktwerk::testing::ControllerFixture {
    Router router{controller, applicationActions()};

    // Takes and discards the answer of unlocking, so the first request's answer holds only its own
    // effects.
    void open(Json state) {
        folder.confirmAllNotices();
        controller.startPage();
        controller.enterUnlocked(std::move(state));
        controller.takeAnswer();
    }
    RoutedAnswer send(const Json& request) { return router.runAction(request.dump()); }
};

} // namespace

TEST_F(CsvExport, TheActionHandsTheActiveMonthOrTheYearToThePage) {
    // The test clock stands at 2026-09-01.
    const Json state = withEntries(
        baseRecord(), {entry("2026-10-01", "Schulassistenz", "08:00", "13:40", "", "Notiz")}, TODAY);
    open(state);
    // Selecting October makes it the active month, which the month scope exports.
    ASSERT_EQ(send(Json{{"action", "selectMonth"}, {"value", "oktober"}}).httpStatus, 200);

    RoutedAnswer month = send(Json{{"action", "exportCsv"}, {"args", {{"scope", "month"}}}});
    ASSERT_EQ(month.httpStatus, 200);
    const Json& effects = month.answer.effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]["type"], "download");
    EXPECT_EQ(effects[0]["fileName"], "Monatsnachweis-Oktober-2026.csv");
    EXPECT_EQ(effects[0]["mimeType"], "text/csv;charset=utf-8");
    EXPECT_EQ(effects[0]["content"], monthCsv(controller.state(), "oktober", "2026-09-01"));
    EXPECT_EQ(month.answer.status(), "CSV erstellt: Monatsnachweis-Oktober-2026.csv");

    RoutedAnswer year = send(Json{{"action", "exportCsv"}, {"args", {{"scope", "year"}}}});
    ASSERT_EQ(year.httpStatus, 200);
    ASSERT_EQ(year.answer.effects().size(), 1u);
    EXPECT_EQ(year.answer.effects()[0]["fileName"], "Jahresauswertung-2026-2027.csv");
    EXPECT_EQ(year.answer.effects()[0]["content"], yearCsv(controller.state(), "2026-09-01"));

    // A missing scope or an unknown scope is refused with 400 and no download effect.
    for (const Json& args : {Json::object(), Json{{"scope", "woche"}}}) {
        RoutedAnswer refused = send(Json{{"action", "exportCsv"}, {"args", args}});
        EXPECT_EQ(refused.httpStatus, 400) << args.dump();
        EXPECT_TRUE(refused.answer.effects().empty());
    }
}
