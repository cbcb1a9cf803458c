/*
 * Writes the head and body of the year overview table as HTML. headRow emits the eight base
 * headings and, with details, the DETAIL_COLUMNS headings in the same order in which monthRow
 * writes each row's cells, so headings and cells line up. Every value is read from the row by
 * member name and passed through finiteNumber before formatting. Rows after the active index are
 * marked as future.
 */
#include "app/views/overviewTable.h"

#include "app/htmlBuilder.h"
#include "app/month/monthSheetFacts.h"
#include "calculations/formatting.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"

#include <array>
#include <string_view>

namespace taktwerk {

namespace {

// Picks the formatter of a detail cell: formatHours for Hours, formatPlainNumber for Days.
enum class Unit { Hours, Days };

// A detail column: where its value lies in the row (a member, or a member of a
// member) and whether it counts hours or days.
struct DetailColumn {
    std::string_view heading;
    std::string_view member;
    std::string_view subMember; // empty: the member itself
    Unit unit;
};

// The order here is the order of both the detail headings and the detail cells, so one entry adds
// a matching pair. The count 15 must change with the list, since more entries than the count do
// not compile.
constexpr std::array<DetailColumn, 15> DETAIL_COLUMNS{{
    {"Stundenplan", "schedulePlanHours", "", Unit::Hours},
    {"gepl. Abwesenheit", "plannedAbsenceHours", "", Unit::Hours},
    {"Urlaub", "absenceDays", "urlaub", Unit::Days},
    {"Krank", "absenceDays", "krank", Unit::Days},
    {"Ausfall 1", "planActualDifferenceHours", "", Unit::Hours},
    {"Ausfall SK/SbA", "studentAbsenceHours", "", Unit::Hours},
    {"SK/SbA", "studentAbsenceDays", "", Unit::Days},
    {"SK/SbA Jahr", "cumulativeStudentAbsenceDays", "", Unit::Days},
    {"Vertretung", "substitutionDays", "", Unit::Days},
    {"Vertretung Jahr", "cumulativeSubstitutionDays", "", Unit::Days},
    {"Vertretung Std.", "substitutionHours", "", Unit::Hours},
    {"Fortbildung", "byAssignment", "Fortbildung", Unit::Hours},
    {"DB", "byAssignment", "DB", Unit::Hours},
    {"Fahrzeit", "byAssignment", "Fahrzeiten", Unit::Hours},
    {"Sonstiges", "byAssignment", "Sonstiges", Unit::Hours},
}};

// Must match the cell order in monthRow: label, four hour cells, two balance cells, then the
// closed mark.
constexpr std::array<std::string_view, 8> BASE_HEADINGS{
    "Monat", "Vertrag-Soll", "Planzeit", "Ist", "ausbezahlt", "Saldo Monat", "Saldo gesamt", "Abschluss"};

double hoursOf(const Json& row, std::string_view member) {
    return finiteNumber(memberOf(row, member));
}

void hoursCell(HtmlBuilder& html, double hours) {
    html.element("td", {{"class", "number"}}, formatHours(hours));
}

// Red and bold below zero, green and bold otherwise.
void balanceCell(HtmlBuilder& html, double hours) {
    // A balance of exactly zero gets the positive class.
    html.element("td", {{"class", hours < 0 ? "number negative" : "number positive"}}, formatHours(hours));
}

void detailCell(HtmlBuilder& html, const Json& row, const DetailColumn& column) {
    const Json& member = memberOf(row, column.member);
    // With a sub-member the value is nested: the "Urlaub" column reads the row's absenceDays
    // member and, inside it, urlaub.
    const Json& value = column.subMember.empty() ? member : memberOf(member, column.subMember);
    double number = finiteNumber(value);
    html.element("td", {{"class", "number"}},
                 column.unit == Unit::Hours ? formatHours(number) : formatPlainNumber(Json(number)));
}

void headRow(HtmlBuilder& html, bool details) {
    // Opens thead and then tr; the two closes at the end shut them in reverse order.
    html.open("thead").open("tr");
    for (std::string_view heading : BASE_HEADINGS) {
        html.element("th", {{"scope", "col"}}, heading);
    }
    if (details) {
        for (const DetailColumn& column : DETAIL_COLUMNS) {
            html.element("th", {{"scope", "col"}}, column.heading);
        }
    }
    html.close().close();
}

void monthRow(HtmlBuilder& html, const Json& row, bool future, bool details) {
    html.open("tr", {{"class", "is-future", future}});
    html.open("th", {{"scope", "row"}});
    // The month label is a button whose openMonth action carries the row's key.
    html.element("button",
                 {{"type", "button"},
                  {"class", "link-button"},
                  {"data-action", "openMonth"},
                  {"data-month-key", std::string(textMember(row, "key"))}},
                 textMember(row, "label"));
    html.close();
    hoursCell(html, hoursOf(row, "contractTargetHours"));
    hoursCell(html, hoursOf(row, "planHours"));
    hoursCell(html, hoursOf(row, "actualHours"));
    hoursCell(html, hoursOf(row, "paidPlusHours"));
    balanceCell(html, hoursOf(row, "monthSaldo"));
    balanceCell(html, hoursOf(row, "cumulativeSaldo"));
    // Only a stored true shows "Ja"; a missing member or any other value leaves the cell empty.
    html.element("td", {}, memberOf(row, "closed") == true ? "Ja" : "");
    if (details) {
        for (const DetailColumn& column : DETAIL_COLUMNS) {
            detailCell(html, row, column);
        }
    }
    html.close();
}

} // namespace

// Each row's position is compared with activeIndex. With activeIndex 2, rows 3 onward are future,
// while the active row itself and those before it are not.
std::string renderOverviewTable(const Json& rows, std::size_t activeIndex, bool details) {
    HtmlBuilder html;
    headRow(html, details);
    html.open("tbody");
    std::size_t index = 0;
    for (const Json& row : rows) {
        monthRow(html, row, index > activeIndex, details);
        ++index;
    }
    html.close();
    return html.str();
}

} // namespace taktwerk
