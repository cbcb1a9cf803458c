// The month sheet rendered from real records: a small school year 2026/2027 with the
// built-in calendar, repaired by the state normalisation as at unlock, and closed
// months frozen by closeMonth. The checks read the produced HTML the way a reader of
// the sheet would: a label and the value beside it, the rows of one day block.
#include "app/views/monthSheet.h"

#include "app/htmlBuilder.h"
#include "app/month/monthDisplay.h"
#include "app/month/monthSheetFacts.h"
#include "calculations/closedMonths.h"
#include "calculations/formatting.h"
#include "htmlTexts.h"
#include "monthFixture.h"
#include "state/normalizeState.h"

#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace taktwerk;
using taktwerk::testing::baseRecord;
using taktwerk::testing::entry;
using taktwerk::testing::occurrences;
using taktwerk::testing::withEntries;

namespace {

// One fixed today for normalisation, MonthDisplay and rendering, so all of them judge the same
// day.
constexpr std::string_view TODAY = "2026-11-20";

// The record with the entries (filed into their months by the normalisation).
Json stateWith(Json record, const std::vector<Json>& entries) {
    return withEntries(std::move(record), entries, TODAY);
}

// Builds the month's display and renders its sheet. Included renders the day grid; Omitted leaves
// it out.
std::string sheetOf(const Json& state, std::string_view monthKey,
                    MonthSheetDays days = MonthSheetDays::Included) {
    MonthDisplay month(state, monthKey, TODAY);
    return renderMonthSheet(state, month, TODAY, days);
}

// --- Reading the produced HTML ---------------------------------------------------

struct Cell {
    // Contents of the td's class attribute, or empty when it has none.
    std::string classes;
    std::string text; // inner HTML (escaped text)
};

// The cell that follows the heading cell `label`, searched from `from` on.
Cell cellAfter(const std::string& html, std::string_view label, std::size_t from = 0) {
    // Matching ">label</th>" with the escaped label finds a heading whose whole text is the label,
    // not one that merely ends with it.
    const std::string heading = ">" + escapeHtml(label) + "</th>";
    std::size_t at = html.find(heading, from);
    if (at == std::string::npos) {
        // A missing heading yields a text naming the label, so the failing expectation shows which
        // label was not found.
        return {"", "<missing: " + std::string(label) + ">"};
    }
    // The value is the first td after the heading, whatever elements lie between.
    std::size_t open = html.find("<td", at);
    std::size_t contentStart = html.find('>', open) + 1;
    std::size_t close = html.find("</td>", contentStart);
    std::string tag = html.substr(open, contentStart - open);
    Cell cell{"", html.substr(contentStart, close - contentStart)};
    if (std::size_t cls = tag.find("class=\""); cls != std::string::npos) {
        // 7 is the length of class=" so the substring starts at the first class name and runs to
        // the closing quote.
        cell.classes = tag.substr(cls + 7, tag.find('"', cls + 7) - cls - 7);
    }
    return cell;
}

// The table of the footer with this caption.
std::string summaryTable(const std::string& html, std::string_view caption) {
    // Restricting the search to the footer table keeps labels such as von and bis from matching
    // the grid's column headings with the same text.
    std::size_t at = html.find("<caption>" + escapeHtml(caption) + "</caption>");
    if (at == std::string::npos) {
        // Empty when the caption is absent; the callers assert on that.
        return {};
    }
    return html.substr(at, html.find("</table>", at) - at);
}

// The rows of the day block of the date.
std::vector<std::string> blockRows(const std::string& html, const std::string& isoDate) {
    // formatDate gives the sheet's form, e.g. 2026-09-01 becomes 1.9.2026, which appears in bold
    // inside the block's first row.
    std::size_t at = html.find("<strong>" + formatDate(isoDate) + "</strong>");
    if (at == std::string::npos) {
        return {};
    }
    // The block is the enclosing tbody: its start is searched backwards from the date and its end
    // forwards.
    std::size_t start = html.rfind("<tbody", at);
    std::string block = html.substr(start, html.find("</tbody>", at) - start);
    std::vector<std::string> rows;
    for (std::size_t row = block.find("<tr"); row != std::string::npos;) {
        std::size_t next = block.find("<tr", row + 1);
        // Each row runs up to the next "<tr", or to the end of the block for the last row.
        rows.push_back(block.substr(row, next == std::string::npos ? std::string::npos : next - row));
        row = next;
    }
    return rows;
}

// The inner HTML of the row's cells.
std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    for (std::size_t open = row.find("<td"); open != std::string::npos; open = row.find("<td", open + 1)) {
        std::size_t contentStart = row.find('>', open) + 1;
        std::size_t close = row.find("</td>", contentStart);
        cells.push_back(row.substr(contentStart, close - contentStart));
        // Moving open to the closing tag before the loop's own step resumes the search after this
        // cell.
        open = close;
    }
    return cells;
}

// The last six cells of a row: von, bis, Pause, Dauer, Tätigkeit, Zuordnung.
std::vector<std::string> gridCells(const std::string& row) {
    std::vector<std::string> cells = cellsOf(row);
    // A block's first row carries date and weekday before these six cells, so taking the last six
    // lines up every row. A shorter row is returned whole.
    return cells.size() >= 6 ? std::vector<std::string>(cells.end() - 6, cells.end()) : cells;
}

} // namespace

// --- Formats ---------------------------------------------------------------------

TEST(MonthSheetFormats, PlainNumberIsGermanWithAtMostTwoDecimals) {
    struct Case {
        const char* name;
        Json value;
        std::string expected;
    };
    // Rounds to two places, then drops trailing zeros: 29.2501 becomes 29,25 and 26.999 becomes
    // 27. Only finite numbers are formatted; text, null, booleans and infinity give 0. -0.001
    // rounds to zero and is shown without a sign.
    const Case cases[] = {
        {"half hour", 19.5, "19,5"},
        {"whole number without decimals", 39, "39"},
        {"grouped and rounded", 1234.567, "1.234,57"},
        {"millions", 1234567.8, "1.234.567,8"},
        {"trailing zero dropped after rounding", 29.2501, "29,25"},
        {"rounds up to a whole number", 26.999, "27"},
        {"negative", -2.5, "-2,5"},
        {"tiny negative is zero", -0.001, "0"},
        {"text counts as zero", "19.5", "0"},
        {"missing counts as zero", Json(), "0"},
        {"boolean counts as zero", true, "0"},
        {"not finite counts as zero", std::numeric_limits<double>::infinity(), "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatPlainNumber(c.value), c.expected) << c.name;
    }
}

TEST(MonthSheetFormats, PauseValueSeparatesMissingZeroAndMinutes) {
    struct Case {
        const char* name;
        Json value;
        std::string expected;
    };
    // Missing or empty text stays blank, zero is "0", and numbers or numeric text get " min" (7.5
    // becomes 7,5 min). Unreadable text and arrays fall back to "0".
    const Case cases[] = {
        {"missing", Json(), ""},
        {"empty text", "", ""},
        {"zero", 0, "0"},
        {"minutes", 30, "30 min"},
        {"minutes as text", "45", "45 min"},
        {"fraction", 7.5, "7,5 min"},
        {"unreadable text", "abc", "0"},
        {"list", Json::array({30}), "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatPauseValue(c.value), c.expected) << c.name;
    }
    // An empty date list shows a dash; listed dates drop leading zeros and are joined by a comma.
    EXPECT_EQ(formatDateList({}), "-");
    EXPECT_EQ(formatDateList({"2026-09-01", "2026-10-13"}), "1.9.2026, 13.10.2026");
}

// --- Header ----------------------------------------------------------------------

TEST(MonthSheetHeader, ContractLabelsFollowTheAccountingDatesOfTheMonth) {
    struct Case {
        const char* name;
        Json periods;
        std::string hours;
        std::string workDays;
    };
    // Labels for September. When the hours change on 15 September, an accounting date, the hours
    // label becomes wechselnd. Weekdays 1-3 and 3-5 share the count three, yet the days label
    // still becomes wechselnd while the hours stay 20.
    const Case cases[] = {
        {"one contract", Json::parse(R"([{"id": "c1", "validFrom": "2026-08-01", "validTo": "",
             "hoursPerWeek": 27, "workWeekdays": [1, 2, 3, 4, 5]}])"),
         "27", "5"},
        {"half hours", Json::parse(R"([{"id": "c1", "validFrom": "2026-08-01", "validTo": "",
             "hoursPerWeek": 19.5, "workWeekdays": [1, 2, 3]}])"),
         "19,5", "3"},
        {"hours change from 27 to 30 on an accounting date",
         Json::parse(R"([{"id": "c1", "validFrom": "2026-08-01", "validTo": "2026-09-14",
             "hoursPerWeek": 27, "workWeekdays": [1, 2, 3, 4, 5]},
           {"id": "c2", "validFrom": "2026-09-15", "validTo": "", "hoursPerWeek": 30,
            "workWeekdays": [1, 2, 3, 4, 5]}])"),
         "wechselnd", "5"},
        {"weekdays change, same count", Json::parse(R"([{"id": "c1", "validFrom": "2026-08-01",
             "validTo": "2026-09-14", "hoursPerWeek": 20, "workWeekdays": [1, 2, 3]},
           {"id": "c2", "validFrom": "2026-09-15", "validTo": "", "hoursPerWeek": 20,
            "workWeekdays": [3, 4, 5]}])"),
         "20", "wechselnd"},
    };
    for (const Case& c : cases) {
        Json record = baseRecord();
        record["contractPeriods"] = c.periods;
        // The periods are replaced before stateWith, so normalisation handles them like loaded
        // ones.
        const Json state = stateWith(record, {});
        const std::string html = sheetOf(state, "september");
        EXPECT_EQ(cellAfter(html, "Vertragl. Std./Woche").text, c.hours) << c.name;
        EXPECT_EQ(cellAfter(html, "Arbeitstage/Woche").text, c.workDays) << c.name;
    }
}

TEST(MonthSheetHeader, LabelsWithoutVariantsFallBackToContractAndProfile) {
    Json state = stateWith(baseRecord(), {});
    MonthDisplay month(state, "september", TODAY);
    Json result = month.result();
    // Removing the variant lists and the plain values forces both label functions onto their
    // fallbacks; the hours then come from the contract, 27.
    result.erase("contractHoursPerWeekVariants");
    result.erase("contractHoursPerWeek");
    result.erase("workWeekdayVariants");
    result.erase("workWeekdays");
    EXPECT_EQ(contractHoursLabelForMonth(state, result), "27");
    // An empty profile workDays still gives 5, while a number in the profile is shown as it
    // stands.
    state["profile"]["workDays"] = "";
    EXPECT_EQ(workDaysLabelForMonth(state, result), "5");
    state["profile"]["workDays"] = 4;
    EXPECT_EQ(workDaysLabelForMonth(state, result), "4");
}

TEST(MonthSheetHeader, ShowsNamesPupilsMonthAndYear) {
    struct Case {
        const char* name;
        Json profile;
        std::string monthKey;
        std::string expectedName;
        std::string expectedPupils;
        std::string expectedMonth;
        std::string expectedYear;
    };
    // Names are joined by a space and pupils by a comma, and an empty part is dropped; no name at
    // all gives a dash. Since the year starts in 2026, maerz shows März 2027 and august2 shows
    // August 2027.
    const Case cases[] = {
        {"both names, two pupils", Json::parse(R"({"firstName": "Erika", "lastName": "Muster",
             "students": [{"id": "s1", "name": "Kind A"}, {"id": "s2", "name": "Kind B"}]})"),
         "september", "Erika Muster", "Kind A, Kind B", "September", "2026"},
        {"only the last name", Json::parse(R"({"firstName": "", "lastName": "Muster",
             "students": [{"id": "s1", "name": "Kind A"}]})"),
         "maerz", "Muster", "Kind A", "März", "2027"},
        {"no names at all", Json::parse(R"({"firstName": "", "lastName": "",
             "students": [{"id": "s1", "name": ""}]})"),
         "august2", "-", "-", "August", "2027"},
    };
    for (const Case& c : cases) {
        Json record = baseRecord();
        // update merges the case's profile keys over the fixture's, so workWeekdays and
        // openingBalance stay.
        record["profile"].update(c.profile);
        const std::string html = sheetOf(stateWith(record, {}), c.monthKey);
        EXPECT_EQ(cellAfter(html, "Name:").text, c.expectedName) << c.name;
        EXPECT_EQ(cellAfter(html, "Bezeichnung / Pseudonym:").text, c.expectedPupils) << c.name;
        EXPECT_EQ(cellAfter(html, "Monat:").text, c.expectedMonth) << c.name;
        EXPECT_EQ(cellAfter(html, "Jahr").text, c.expectedYear) << c.name;
    }
}

// --- Day grid --------------------------------------------------------------------

TEST(MonthSheetGrid, BlocksHaveSixRowsOrOneMorePerEntryBeyondFive) {
    // 1 September gets one entry; 2 September gets seven half-hour DB entries, 10:00-10:30 to
    // 16:00-16:30.
    std::vector<Json> entries{entry("2026-09-01", "Schulassistenz", "08:00", "13:40", "Unterricht")};
    for (int i = 0; i < 7; ++i) {
        const std::string hour = std::to_string(10 + i);
        entries.push_back(entry("2026-09-02", "DB", hour + ":00", hour + ":30"));
    }
    const std::string html = sheetOf(stateWith(baseRecord(), entries), "september");

    struct Case {
        const char* name;
        std::string date;
        std::size_t rows;
    };
    // A block has the plan row plus five rows, six in all, even on weekends or with one entry.
    // Seven entries need 1 + 7 = 8 rows.
    const Case cases[] = {
        {"no entry", "2026-09-03", 6},
        {"one entry", "2026-09-01", 6},
        {"seven entries", "2026-09-02", 8},
        {"weekend without entries", "2026-09-05", 6},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows = blockRows(html, c.date);
        ASSERT_EQ(rows.size(), c.rows) << c.name;
        // Date and weekday span the whole block.
        EXPECT_NE(rows[0].find("rowspan=\"" + std::to_string(c.rows) + "\""), std::string::npos) << c.name;
        // Only the first row holds date and weekday; their rowspan leaves the later rows with the
        // six grid cells.
        EXPECT_EQ(cellsOf(rows[0]).size(), 8u) << c.name;
        for (std::size_t row = 1; row < rows.size(); ++row) {
            EXPECT_EQ(cellsOf(rows[row]).size(), 6u) << c.name << " row " << row;
        }
    }
    // Every date of September, none filtered out.
    EXPECT_EQ(occurrences(html, "<tbody class=\"sheet-day\">"), 30u);
    // Each column heading is checked as a th with scope="col".
    for (const char* heading : {"Datum", "Tag", "von", "bis", "Pause", "Dauer", "Tätigkeit", "Zuordnung"}) {
        EXPECT_NE(html.find("<th scope=\"col\">" + escapeHtml(heading) + "</th>"), std::string::npos)
            << heading;
    }
}

TEST(MonthSheetGrid, PlanRowShowsTheTimetableAndAlwaysItsPause) {
    const std::string html = sheetOf(stateWith(baseRecord(), {}), "september");
    struct Case {
        const char* name;
        std::string date;
        std::vector<std::string> cells; // von, bis, Pause, Dauer, Tätigkeit, Zuordnung
    };
    // 08:00-13:40 is 5 h 40 min = 5,67 h with no break, shown as "0". The odd week's 07:30-14:30
    // is 7 h less the automatic 30 min = 6,50 h. Saturday's plan row has no times but still shows
    // pause "0".
    const Case cases[] = {
        {"even week without break", "2026-09-01", {"08:00", "13:40", "0", "5,67 h", "", "Schulassistenz"}},
        {"odd week with automatic break",
         "2026-09-08",
         {"07:30", "14:30", "30 min", "6,50 h", "", "Schulassistenz"}},
        {"Saturday without plan", "2026-09-05", {"", "", "0", "", "", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows = blockRows(html, c.date);
        ASSERT_FALSE(rows.empty()) << c.name;
        EXPECT_EQ(gridCells(rows[0]), c.cells) << c.name;
        // The rows after the plan are empty; a blank row never claims a pause of 0.
        EXPECT_EQ(gridCells(rows[1]), std::vector<std::string>(6, "")) << c.name;
    }
}

TEST(MonthSheetGrid, EntryRowsShowComputedFiguresAndTheActivityOrElseTheNote) {
    struct Case {
        const char* name;
        Json entry;
        std::vector<std::string> cells; // von, bis, Pause, Dauer, Tätigkeit, Zuordnung
    };
    // 07:00-14:00 is 7 h less 30 min = 6,50 h, and the note stays hidden because an activity is
    // set. DB 14:15-15:00 is 0,75 h with nothing deducted, so its pause is blank and the note
    // fills the activity. Leave without times credits 5,40 h.
    const Case cases[] = {
        {"seven hours of work lose 30 minutes",
         entry("2026-09-01", "Schulassistenz", "07:00", "14:00", "Begleitung", "Notiz bleibt verborgen"),
         {"07:00", "14:00", "30 min", "6,50 h", "Begleitung", "Schulassistenz"}},
        {"no break deducted leaves the pause empty; the note stands in for the activity",
         entry("2026-09-02", "DB", "14:15", "15:00", "", "Teamsitzung"),
         {"14:15", "15:00", "", "0,75 h", "Teamsitzung", "DB"}},
        {"leave without times", entry("2026-09-03", "Urlaub"), {"", "", "", "5,40 h", "", "Urlaub"}},
    };
    std::vector<Json> entries;
    for (const Case& c : cases) {
        entries.push_back(c.entry);
    }
    const std::string html = sheetOf(stateWith(baseRecord(), entries), "september");
    for (const Case& c : cases) {
        std::vector<std::string> rows = blockRows(html, c.entry["date"].get<std::string>());
        // One entry per date, so each block keeps six rows, with the entry in row 1 after the plan
        // row.
        ASSERT_EQ(rows.size(), 6u) << c.name;
        EXPECT_EQ(gridCells(rows[1]), c.cells) << c.name;
    }
    // The date cell: the credited hours of the day and their difference to the plan
    // of 5.67 hours; the weekday beside it.
    const std::vector<std::string> first = cellsOf(blockRows(html, "2026-09-01")[0]);
    EXPECT_NE(first[0].find("<strong>1.9.2026</strong>"), std::string::npos);
    // 6,50 h credited less the 5,67 h plan gives 0,83 h.
    EXPECT_NE(first[0].find(">Ist 6,50 h<"), std::string::npos) << first[0];
    EXPECT_NE(first[0].find(">Abw. Plan 0,83 h<"), std::string::npos) << first[0];
    EXPECT_EQ(first[1], "Di");
}

TEST(MonthSheetGrid, EveryRowOfABlockCarriesTheDayType) {
    const std::string html = sheetOf(stateWith(baseRecord(), {}), "oktober");
    struct Case {
        const char* name;
        std::string date;
        std::string rowClass;
    };
    // Class prefix per day type. 3 October carries both weekend and holiday.
    const Case cases[] = {
        {"school day", "2026-10-06", "day-row sheet"},
        {"Saturday", "2026-10-10", "day-row weekend sheet"},
        {"autumn vacation", "2026-10-13", "day-row vacation sheet"},
        {"holiday on a Saturday", "2026-10-03", "day-row weekend holiday sheet"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows = blockRows(html, c.date);
        ASSERT_EQ(rows.size(), 6u) << c.name;
        for (const std::string& row : rows) {
            // Only the prefix is compared, because further classes may follow.
            EXPECT_TRUE(row.starts_with("<tr class=\"" + c.rowClass)) << c.name << ": " << row.substr(0, 60);
        }
    }
}

TEST(MonthSheetGrid, SheetWithoutDayRowsKeepsHeaderAndFooterOnly) {
    const Json state = stateWith(baseRecord(), {entry("2026-09-01", "Schulassistenz", "08:00", "13:40")});
    // Omitted drops the grid, its rows and its column headings. The title, header values, footer
    // values such as 22 target days and both signature lines remain.
    const std::string html = sheetOf(state, "september", MonthSheetDays::Omitted);
    EXPECT_EQ(html.find("sheet-grid"), std::string::npos);
    EXPECT_EQ(html.find("day-row"), std::string::npos);
    EXPECT_EQ(html.find(">Datum</th>"), std::string::npos);
    EXPECT_NE(html.find("Stundennachweis Mobile Assistenzdienste"), std::string::npos);
    EXPECT_EQ(cellAfter(html, "Name:").text, "Erika Muster");
    EXPECT_EQ(cellAfter(html, "Soll-Arbeitstage").text, "22");
    EXPECT_NE(html.find("Datum, Mitarbeiter/in"), std::string::npos);
    EXPECT_NE(html.find("Datum, Abrechnungsstelle/Leitung"), std::string::npos);
}

// --- Footer ----------------------------------------------------------------------

TEST(MonthSheetFooter, AbsenceListsAndCheckValues) {
    struct Case {
        const char* name;
        std::string monthKey;
        std::vector<Json> entries;
        std::map<std::string, std::string> expected; // label -> value in "Abwesenheiten und Prüfwerte"
    };
    // Values read as day count · dates. Leave or flexible leave on a sick day counts only as
    // sickness. A regeneration day counts under vacation or school time by the calendar. Pupil
    // sickness on a Saturday is listed although Saturday is no accounting date, while leave on a
    // Saturday is not counted. Both child-sickness kinds share one label, each date once.
    const Case cases[] = {
        {"no absences",
         "september",
         {},
         {{"Urlaub", "0 Tage · -"},
          {"Krank", "0 Tage · -"},
          {"SK", "0 Tage · -"},
          {"Reg. in Ferien", "0 Tage"}}},
        {"leave and sickness on the same accounting date count as sickness",
         "september",
         {entry("2026-09-10", "Urlaub"), entry("2026-09-10", "Krank"), entry("2026-09-11", "Urlaub")},
         {{"Urlaub", "1 Tage · 11.9.2026"}, {"Krank", "1 Tage · 10.9.2026"}}},
        {"flexible leave on a sick day is left out too",
         "september",
         {entry("2026-09-10", "Urlaub flexibel"), entry("2026-09-10", "Krank")},
         {{"Urlaub flexibel", "0 Tage · -"}, {"Krank", "1 Tage · 10.9.2026"}}},
        {"regeneration day in the autumn vacation",
         "oktober",
         {entry("2026-10-13", "Regenerationstag")},
         {{"Regeneration", "1 Tage · 13.10.2026"},
          {"Reg. in Ferien", "1 Tage"},
          {"Reg. in Schulzeit", "0 Tage"}}},
        {"regeneration day in school time",
         "oktober",
         {entry("2026-10-06", "Regenerationstag")},
         {{"Regeneration", "1 Tage · 6.10.2026"},
          {"Reg. in Ferien", "0 Tage"},
          {"Reg. in Schulzeit", "1 Tage"}}},
        {"pupil sick on a Saturday is listed although no accounting date",
         "september",
         {entry("2026-09-05", "Schüler krank"), entry("2026-09-09", "SbA")},
         {{"SK", "1 Tage · 5.9.2026"}, {"SbA", "1 Tage · 9.9.2026"}}},
        {"leave on a Saturday is no accounting date",
         "september",
         {entry("2026-09-12", "Urlaub"), entry("2026-09-12", "Sonderurlaub")},
         {{"Urlaub", "0 Tage · -"}, {"Sonderurlaub", "0 Tage · -"}}},
        {"both kinds of child sickness, each date once",
         "september",
         {entry("2026-09-14", "eigenes Kind krank"), entry("2026-09-16", "Kind krank"),
          entry("2026-09-16", "eigenes Kind krank")},
         {{"Eigenes Kind krank", "2 Tage · 14.9.2026, 16.9.2026"}}},
    };
    for (const Case& c : cases) {
        // Each case's labels are looked up only inside the named footer table.
        const std::string table = summaryTable(sheetOf(stateWith(baseRecord(), c.entries), c.monthKey),
                                               "Abwesenheiten und Prüfwerte");
        ASSERT_FALSE(table.empty()) << c.name;
        for (const auto& [label, value] : c.expected) {
            EXPECT_EQ(cellAfter(table, label).text, value) << c.name << " / " << label;
        }
    }
}

TEST(MonthSheetFooter, DateListsOfTheMonthResult) {
    const Json state = stateWith(baseRecord(), {entry("2026-10-13", "Regenerationstag"),
                                                entry("2026-10-06", "Regenerationstag"),
                                                entry("2026-10-06", "Krank"), entry("2026-10-03", "Krank"),
                                                entry("2026-10-17", "SbA"), entry("2026-10-07", "SbA")});
    MonthDisplay month(state, "oktober", TODAY);
    const MonthAssignmentDateLists lists = monthAssignmentDateLists(month.result());
    // The lists come back sorted by date, although the entries were given out of order.
    EXPECT_EQ(lists.regeneration, (std::vector<std::string>{"2026-10-06", "2026-10-13"}));
    // 3 October is a holiday (and a Saturday): no accounting date.
    EXPECT_EQ(lists.krank, (std::vector<std::string>{"2026-10-06"}));
    EXPECT_EQ(lists.sickDates, lists.krank);
    EXPECT_EQ(lists.sba, (std::vector<std::string>{"2026-10-07", "2026-10-17"}));
    // October 2026 has 22 accounting dates.
    EXPECT_EQ(lists.accountingDates.size(), 22u);
    const MonthSheetDetailStats stats = monthSheetDetailStats(state, month.result(), lists);
    // 13 October falls in the autumn vacation and 6 October in school time. SbA counts both of its
    // dates, including Saturday 17 October.
    EXPECT_EQ(stats.regenerationInVacation, 1);
    EXPECT_EQ(stats.regenerationInSchool, 1);
    EXPECT_EQ(stats.sbaDays, 2);
    EXPECT_EQ(stats.studentSickDays, 0);
}

TEST(MonthSheetFooter, CoverSheetSumsDaysAndHoursByKind) {
    // Without a timetable a sick or leave day credits the daily contract hours, 5.4.
    Json record = baseRecord();
    // Without schedule periods, absence days credit 27 / 5 = 5,4 h each.
    record["schedulePeriods"] = Json::array();
    const Json state =
        stateWith(record, {entry("2026-09-01", "Urlaub"), entry("2026-09-02", "Krank"),
                           entry("2026-09-03", "eigenes Kind krank"), entry("2026-09-04", "Kind krank"),
                           entry("2026-09-07", "DB", "14:00", "15:30"),
                           entry("2026-09-08", "Verfügungsstd./Transferz.", "08:00", "09:00")});
    const std::string table = summaryTable(sheetOf(state, "september"), "Deckblatt Mobile Assistenzdienste");
    // The sum is 5,4 + 5,4 + 10,8 + 1,5 + 1,0 = 24,10 h. Both child-sickness kinds add up under
    // Kind krank, and kinds without entries show zero.
    const std::map<std::string, std::string> expected{
        {"Urlaub", "1 Tage · 5,40 h"},           {"Krank", "1 Tage · 5,40 h"},
        {"Kind krank", "2 Tage · 10,80 h"},      {"DB", "1,50 h"},
        {"Verfügungsstd./Transferz.", "1,00 h"}, {"Fortbildung", "0,00 h"},
        {"Regenerationstage", "0 Tage"},         {"Summe Ist", "24,10 h"},
    };
    for (const auto& [label, value] : expected) {
        EXPECT_EQ(cellAfter(table, label).text, value) << label;
    }
}

TEST(MonthSheetFooter, MonthAccountColoursBalancesAndRunsTheSchoolYear) {
    // No entries in September: the balance is minus the contract target; the running
    // balance starts at the opening balance of 200 and August adds -70.2 (13 days).
    Json record = baseRecord();
    // Opening balance 200, plus 2 paid-out plus hours in September.
    record["profile"]["openingBalance"] = 200;
    record["monthSettings"] = Json{{"september", Json{{"paidPlusHours", 2}}}};
    const std::string table = summaryTable(sheetOf(stateWith(record, {}), "september"), "Monatsrechnung");
    struct Row {
        std::string label;
        std::string value;
        std::string classes;
    };
    // Target 22 × 5,4 = 118,80 h and balance 0 − 118,80 − 2 = −120,80 h. The running total is 200
    // − 70,2 − 120,8 = 9,00 h. Balances carry a negative or positive class; other rows have none.
    const Row rows[] = {
        {"Soll-Arbeitstage", "22", ""},
        {"von", "1.9.2026", ""},
        {"bis", "30.9.2026", ""},
        {"Soll-Stunden", "118,80 h", ""},
        {"Ist-Stunden", "0,00 h", ""},
        {"ausbezahlte Plusstunden", "2,00 h", ""},
        {"Stundensaldo", "-120,80 h", "negative"},
        {"Stundensaldo gesamt", "9,00 h", "positive"},
    };
    for (const Row& row : rows) {
        Cell cell = cellAfter(table, row.label);
        EXPECT_EQ(cell.text, row.value) << row.label;
        EXPECT_EQ(cell.classes, row.classes) << row.label;
    }
}

TEST(MonthSheetFooter, AccountingSpanRunsFromFirstToLastAccountingDate) {
    struct Case {
        const char* name;
        std::string contractStart;
        std::string monthKey;
        std::string days;
        std::string from;
        std::string to;
    };
    // August accounting starts 13 August with 13 days. October ends 30 October because the 31st is
    // a Saturday. With the contract from October, September has no accounting date, so the span
    // falls back to the calendar month with 0 days.
    const Case cases[] = {
        {"the whole month", "2026-08-01", "september", "22", "1.9.2026", "30.9.2026"},
        {"from the first school day after the summer vacation", "2026-08-01", "august", "13", "13.8.2026",
         "31.8.2026"},
        {"up to the last working day", "2026-08-01", "oktober", "22", "1.10.2026", "30.10.2026"},
        {"no accounting date before the contract: the calendar month", "2026-10-01", "september", "0",
         "1.9.2026", "30.9.2026"},
    };
    for (const Case& c : cases) {
        Json record = baseRecord();
        record["contractPeriods"][0]["validFrom"] = c.contractStart;
        const std::string table = summaryTable(sheetOf(stateWith(record, {}), c.monthKey), "Monatsrechnung");
        EXPECT_EQ(cellAfter(table, "Soll-Arbeitstage").text, c.days) << c.name;
        EXPECT_EQ(cellAfter(table, "von").text, c.from) << c.name;
        EXPECT_EQ(cellAfter(table, "bis").text, c.to) << c.name;
    }
    // Without a contract target and without entries the balance is zero: green.
    Json record = baseRecord();
    record["contractPeriods"][0]["validFrom"] = "2026-10-01";
    const std::string table = summaryTable(sheetOf(stateWith(record, {}), "september"), "Monatsrechnung");
    // A zero balance is classed positive.
    EXPECT_EQ(cellAfter(table, "Stundensaldo").text, "0,00 h");
    EXPECT_EQ(cellAfter(table, "Stundensaldo").classes, "positive");
}

// --- Closed months ---------------------------------------------------------------

TEST(MonthSheetClosed, KeepsNamesPupilsAndRunningBalanceOfTheMomentOfClosing) {
    Json record = baseRecord();
    record["profile"]["openingBalance"] = 10;
    Json state = stateWith(record, {entry("2026-09-01", "Schulassistenz", "08:00", "13:40", "Begleitung")});
    // August must be closed before September; closing freezes names, pupils, entries and running
    // balance.
    closeMonth(state, "august", TODAY, "2026-10-01T08:00:00.000Z");
    closeMonth(state, "september", TODAY, "2026-10-01T08:00:00.000Z");
    const std::string before = sheetOf(state, "september");
    // Captured right after closing, before any data changes.
    const std::string frozenBalance = cellAfter(before, "Stundensaldo gesamt").text;

    // Later the profile, the pupils, the entries and the opening balance change.
    state["profile"]["firstName"] = "Erika-Maria";
    state["profile"]["lastName"] = "Neu";
    state["profile"]["students"] = Json::array({Json{{"id", "s9"}, {"name", "Kind Z"}}});
    state["profile"]["studentName"] = "Kind Z";
    state["profile"]["openingBalance"] = 50;
    state["entries"]["september"].push_back(entry("2026-09-02", "DB", "14:00", "16:00"));
    const std::string after = sheetOf(state, "september");

    // The closed sheet still shows the values frozen at closing.
    EXPECT_EQ(cellAfter(after, "Name:").text, "Erika Muster");
    EXPECT_EQ(cellAfter(after, "Bezeichnung / Pseudonym:").text, "Kind A");
    EXPECT_EQ(cellAfter(after, "Stundensaldo gesamt").text, frozenBalance);
    EXPECT_EQ(cellAfter(after, "Stundensaldo gesamt").classes, "negative");
    // 10 - 70.2 (August) - 118.8 + 5.67 (September).
    EXPECT_EQ(frozenBalance, "-173,33 h");
    // The grid shows the entries of the snapshot, not the one added later.
    EXPECT_NE(blockRows(after, "2026-09-01")[1].find("Begleitung"), std::string::npos);
    EXPECT_EQ(gridCells(blockRows(after, "2026-09-02")[1]), std::vector<std::string>(6, ""));

    // Reopened, the month follows the current data again; the frozen result still
    // carries its own running balance, which no overview replaces.
    const Json frozenResult = MonthDisplay(state, "september", TODAY).result();
    reopenMonth(state, "september");
    EXPECT_EQ(formatHours(monthRunningBalance(state, frozenResult, TODAY)), frozenBalance);
    const std::string reopened = sheetOf(state, "september");
    EXPECT_EQ(cellAfter(reopened, "Name:").text, "Erika-Maria Neu");
    EXPECT_EQ(cellAfter(reopened, "Bezeichnung / Pseudonym:").text, "Kind Z");
    // Reopened, the running balance follows the changed opening balance and the added entry.
    EXPECT_NE(cellAfter(reopened, "Stundensaldo gesamt").text, frozenBalance);
}

TEST(MonthSheetClosed, UsesTheFrozenCalendarForDayTypesAndRegenerationDays) {
    Json state = stateWith(baseRecord(), {entry("2026-10-13", "Regenerationstag")});
    // Closes August to October while 13 October, a vacation day, holds a Regenerationstag.
    for (const char* key : {"august", "september", "oktober"}) {
        closeMonth(state, key, TODAY, "2026-11-02T08:00:00.000Z");
    }
    // The live calendar loses the autumn vacation after closing.
    Json vacations = Json::array();
    // Removes every October 2026 vacation date from the live calendar.
    for (const Json& date : state["vacations"]) {
        if (date.get<std::string>().substr(0, 7) != "2026-10") {
            vacations.push_back(date);
        }
    }
    state["vacations"] = vacations;
    const std::string html = sheetOf(state, "oktober");
    // The snapshot still counts the day in vacation, and 14 October keeps its vacation row class.
    EXPECT_EQ(cellAfter(summaryTable(html, "Abwesenheiten und Prüfwerte"), "Reg. in Ferien").text, "1 Tage");
    EXPECT_TRUE(blockRows(html, "2026-10-14")[0].starts_with("<tr class=\"day-row vacation"));
}

// --- Escaping --------------------------------------------------------------------

TEST(MonthSheetEscaping, UserTextsAppearOnlyEscaped) {
    // Text with a tag and an event attribute, used as the first name and as a note.
    const std::string attack = "<img src=x onerror=alert(1)>";
    Json record = baseRecord();
    record["profile"]["firstName"] = attack;
    record["profile"]["lastName"] = "\"Muster\" 'M'";
    record["profile"]["students"] = Json::array({Json{{"id", "s1"}, {"name", "</td><td>Kind"}}});
    // Markup in an activity, a note and an assignment kind.
    const std::vector<Json> entries{
        entry("2026-09-01", "Schulassistenz", "08:00", "13:40", "</td><script>x()</script>"),
        entry("2026-09-02", "DB", "14:00", "15:00", "", attack),
        entry("2026-09-03", "<b onmouseover=\"y\">Kind</b>", "08:00", "09:00"),
    };
    Json state = stateWith(record, entries);
    // Rendered both open and after closing, so the live data and the frozen snapshot are each
    // checked.
    const std::string open = sheetOf(state, "september");
    closeMonth(state, "august", TODAY, "2026-10-01T08:00:00.000Z");
    closeMonth(state, "september", TODAY, "2026-10-01T08:00:00.000Z");
    const std::string closed = sheetOf(state, "september");

    for (const std::string* html : {&open, &closed}) {
        // None of the raw fragments may appear anywhere in the HTML.
        for (const char* raw :
             {"<img", "<script", "<b ", "</td><td>Kind", "\"Muster\"", "'M'", "onmouseover=\""}) {
            EXPECT_EQ(html->find(raw), std::string::npos) << raw;
        }
        for (const std::string& escaped :
             {escapeHtml(attack) + " " + escapeHtml("\"Muster\" 'M'"), escapeHtml("</td><td>Kind"),
              escapeHtml("</td><script>x()</script>"), escapeHtml(attack),
              escapeHtml("<b onmouseover=\"y\">Kind</b>")}) {
            EXPECT_NE(html->find(escaped), std::string::npos) << escaped;
        }
    }
}
