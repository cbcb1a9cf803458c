/*
 * Turns a month display or overview rows into CSV text through CsvDocument: headings first, then
 * rows built cell by cell with the csv* formatters. monthCsv walks the month's dates and writes a
 * day line from the plan for each, followed by one entry line per displayed entry of that date.
 * yearCsvFromOverview writes one row per overview row and reads the nested members absenceDays and
 * byAssignment. The file names come from the state's month table and school-year start.
 */
#include "app/csv/spreadsheetCsv.h"

#include "app/csv/csvText.h"
#include "app/month/monthDisplay.h"
#include "calculations/dates.h"
#include "calculations/numbers.h"
#include "calculations/overview.h"
#include "calculations/recordAccess.h"
#include "calculations/schoolYearMonths.h"

#include <vector>

namespace taktwerk {

namespace {

// Thirteen columns: addDayLine and addEntryLine each pass exactly thirteen cells in this order, so
// adding a column means adding a cell in both.
const std::vector<std::string_view> MONTH_HEADINGS{
    "Datum",   "Tag",       "Zeile", "Zuordnung", "von",     "bis",           "Pause abgezogen (min)",
    "Stunden", "Tätigkeit", "Notiz", "Plan (h)",  "Ist (h)", "Abw. Plan (h)",
};

// Fourteen columns, matched cell by cell by the row in yearCsvFromOverview.
const std::vector<std::string_view> YEAR_HEADINGS{
    "Monat",  "Vertrag-Soll", "Planzeit", "Ist",        "ausbezahlt", "Saldo Monat", "Saldo gesamt",
    "Urlaub", "Krank",        "SK/SbA",   "Vertretung", "DB",         "Fahrzeit",    "Sonstiges",
};

// The two values of the "Zeile" column that tell day lines from entry lines.
constexpr std::string_view DAY_LINE = "Tag";
constexpr std::string_view ENTRY_LINE = "Eintrag";

// Hours cell for a numeric member of a record; countMember below does the same with csvNumber for
// minutes and day counts.
std::string hoursMember(const Json& record, std::string_view member) {
    return csvHours(finiteNumber(memberOf(record, member)));
}

std::string countMember(const Json& record, std::string_view member) {
    return csvNumber(finiteNumber(memberOf(record, member)));
}

// The plan columns come from planDay, while "Ist" and the difference come from the month's own
// calculations; the assignment, entry-hours and note cells stay empty.
void addDayLine(CsvDocument& csv, const MonthDisplay& month, const std::string& date) {
    const PlanDay plan = month.planDay(date);
    csv.addRow({
        csvDate(date),
        csvText(weekdayLabel(date)),
        csvText(DAY_LINE),
        "",
        csvText(plan.from),
        csvText(plan.to),
        csvNumber(plan.pauseMinutes),
        "",
        csvText(plan.special),
        "",
        csvHours(plan.hours),
        csvHours(month.actualHours(date)),
        csvHours(month.planDifference(date)),
    });
}

void addEntryLine(CsvDocument& csv, const MonthDisplay& month, const std::string& date, const Json& entry) {
    // The figures come from the computed entry (the break the day rule deducted and the
    // hours left); an entry without one shows 0, as on the sheet.
    static const Json NONE;
    // Looked up by the entry's id. NONE is static because `figures` is a reference that must
    // outlive the conditional.
    const Json* computed = month.computedEntry(textMember(entry, "id"));
    const Json& figures = computed != nullptr ? *computed : NONE;
    csv.addRow({
        csvDate(date),
        csvText(weekdayLabel(date)),
        csvText(ENTRY_LINE),
        csvText(textMember(entry, "assignment")),
        csvText(textMember(entry, "from")),
        csvText(textMember(entry, "to")),
        countMember(figures, "pauseMinutes"),
        hoursMember(figures, "hours"),
        csvText(textMember(entry, "activity")),
        csvText(textMember(entry, "note")),
        "",
        "",
        "",
    });
}

} // namespace

std::string monthCsv(const MonthDisplay& month) {
    CsvDocument csv;
    csv.addHeadings(MONTH_HEADINGS);
    // For every date the display lists, the day line comes first and that date's entry lines
    // follow it.
    for (const std::string& date : month.dates()) {
        addDayLine(csv, month, date);
        for (const Json* entry : month.entriesOn(date)) {
            addEntryLine(csv, month, date, *entry);
        }
    }
    return std::move(csv).text();
}

// Builds the display for the month as computed on `today`, then reuses the overload above.
std::string monthCsv(const Json& state, std::string_view monthKey, std::string_view today) {
    return monthCsv(MonthDisplay(state, monthKey, today));
}

std::string yearCsvFromOverview(const Json& overviewRows) {
    CsvDocument csv;
    csv.addHeadings(YEAR_HEADINGS);
    for (const Json& row : overviewRows) {
        // Nested objects: absenceDays feeds Urlaub and Krank, and byAssignment feeds DB, Fahrzeit
        // and Sonstiges.
        const Json& days = memberOf(row, "absenceDays");
        const Json& hours = memberOf(row, "byAssignment");
        csv.addRow({
            csvText(textMember(row, "label")),
            hoursMember(row, "contractTargetHours"),
            hoursMember(row, "planHours"),
            hoursMember(row, "actualHours"),
            hoursMember(row, "paidPlusHours"),
            hoursMember(row, "monthSaldo"),
            hoursMember(row, "cumulativeSaldo"),
            countMember(days, "urlaub"),
            countMember(days, "krank"),
            countMember(row, "studentAbsenceDays"),
            countMember(row, "substitutionDays"),
            hoursMember(hours, "DB"),
            hoursMember(hours, "Fahrzeiten"),
            hoursMember(hours, "Sonstiges"),
        });
    }
    return std::move(csv).text();
}

std::string yearCsv(const Json& state, std::string_view today) {
    // The rows are those of computeOverview as of `today`.
    return yearCsvFromOverview(computeOverview(state, today));
}

std::string monthCsvFileName(const Json& state, std::string_view monthKey) {
    // From the month table, not from a snapshot's label: the name stays a plain file name.
    const MonthMeta meta = getMonthMeta(state, monthKey);
    return "Monatsnachweis-" + meta.label + "-" + std::to_string(meta.year) + ".csv";
}

std::string yearCsvFileName(const Json& state) {
    // The second year is the start plus one, so a start of 2026 gives
    // "Jahresauswertung-2026-2027.csv".
    const int year = schoolYearStartOf(state);
    return "Jahresauswertung-" + std::to_string(year) + "-" + std::to_string(year + 1) + ".csv";
}

} // namespace taktwerk
