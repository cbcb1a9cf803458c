// "Jahresauswertung": the school-year overview on paper. The tile "Saldo gesamt" is
// the running balance at the end of the school year (the second August), whichever
// month the user has open.
#include "app/htmlBuilder.h"
#include "app/print/printDocuments.h"
#include "app/print/printParts.h"
#include "calculations/formatting.h"
#include "calculations/numbers.h"
#include "calculations/overview.h"
#include "calculations/recordAccess.h"

#include <array>
#include <cmath>

namespace taktwerk {

namespace {

// Chooses how a cell is written: Label as plain text, Hours through formatHours, Days as the
// number rounded to the nearest whole number.
enum class Figure { Label, Hours, Days };

// byAssignment and absence choose which nested object holds `member`; with both false the member
// is read from the row itself. cellText tests byAssignment first.
struct Column {
    std::string_view heading;
    Figure figure;
    std::string_view member;   // member of the row, or the assignment kind
    bool byAssignment = false; // hours of the kind in byAssignment
    bool absence = false;      // days of the member in absenceDays
};

// The order here sets both the headings and the cells of every row. Only "Monat" is a Label, and
// yearTable writes it as the row's header cell.
constexpr std::array<Column, 14> COLUMNS{{
    {"Monat", Figure::Label, "label"},
    {"Vertrag-Soll", Figure::Hours, "contractTargetHours"},
    {"Planzeit", Figure::Hours, "planHours"},
    {"Ist", Figure::Hours, "actualHours"},
    {"ausbezahlt", Figure::Hours, "paidPlusHours"},
    {"Saldo Monat", Figure::Hours, "monthSaldo"},
    {"Saldo gesamt", Figure::Hours, "cumulativeSaldo"},
    {"Urlaub", Figure::Days, "urlaub", false, true},
    {"Krank", Figure::Days, "krank", false, true},
    {"SK/SbA", Figure::Days, "studentAbsenceDays"},
    {"Vertretung", Figure::Days, "substitutionDays"},
    {"DB", Figure::Hours, "DB", true},
    {"Fahrzeit", Figure::Hours, "Fahrzeiten", true},
    {"Sonstiges", Figure::Hours, "Sonstiges", true},
}};

// Example: the column "Urlaub" on a row with absenceDays {"urlaub": 2.6} reads 2.6 from
// absenceDays and writes "3".
std::string cellText(const Json& row, const Column& column) {
    const Json& source = column.byAssignment ? memberOf(row, "byAssignment")
                         : column.absence    ? memberOf(row, "absenceDays")
                                             : row;
    const Json& value = memberOf(source, column.member);
    switch (column.figure) {
    case Figure::Label:
        return std::string(textOf(value));
    case Figure::Hours:
        return formatHours(finiteNumber(value));
    case Figure::Days:
        return std::to_string(std::llround(finiteNumber(value)));
    }
    // Reached only for a value outside the three enumerators; it gives an empty cell.
    return {};
}

void yearTable(HtmlBuilder& html, const Json& rows) {
    html.open("table", {{"class", "print-table print-year-table"}});
    // The calls are chained: this opens thead and then tr, and the two closes after the loop end
    // them innermost first.
    html.open("thead").open("tr");
    for (const Column& column : COLUMNS) {
        html.element("th", {{"scope", "col"}}, column.heading);
    }
    html.close().close();
    html.open("tbody");
    // One body row for each overview row, in the order computeOverview returns them.
    for (const Json& row : rows) {
        html.open("tr");
        for (const Column& column : COLUMNS) {
            if (column.figure == Figure::Label) {
                html.element("th", {{"scope", "row"}}, cellText(row, column));
            } else {
                html.element("td", {{"class", "number"}}, cellText(row, column));
            }
        }
        html.close();
    }
    // Closes tbody, then the table.
    html.close().close();
}

} // namespace

std::string renderYearExport(const Json& state, std::string_view today) {
    // The rows are computed once and used for both the balance tile and the table, so the tile
    // matches the last row's "Saldo gesamt" cell.
    Json rows = computeOverview(state, today);
    const Json& profile = memberOf(state, "profile");
    // The second August's running balance; 0,00 h without rows.
    double yearBalance = rows.empty() ? 0.0 : finiteNumber(memberOf(rows.back(), "cumulativeSaldo"));

    HtmlBuilder html;
    html.open("div", {{"class", "print-doc print-year"}});
    renderPrintHeader(html, state, "Jahresauswertung", schoolYearSubtitle(state), today);
    // Example: vacationDays 27.5 shows as "27.5 Tage", and workDays 5 as "5".
    renderPrintTiles(
        html, {
                  {"Saldo gesamt", formatHours(yearBalance)},
                  {"Urlaubsanspruch", plainDecimal(memberOf(profile, "vacationDays")) + " Tage"},
                  {"Standard-Vertragsstunden", formatHours(finiteNumber(memberOf(profile, "contractHours")))},
                  {"Standard-Arbeitstage", plainDecimal(memberOf(profile, "workDays"))},
              });
    yearTable(html, rows);
    return html.str();
}

} // namespace taktwerk
