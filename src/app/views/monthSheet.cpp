/*
 * Renders the month sheet as HTML: a title, the header table, optionally the day grid, then a
 * footer with three summary tables and two signature captions. Figures are read from the month's
 * result JSON through memberOf, finiteNumber and the formatting helpers. The footer computes the
 * assignment date lists once and passes them to both the account table and the absence table. In
 * the grid each date is its own tbody: the first row holds date and weekday cells spanning the
 * whole block plus the plan cells, then one row per entry, then blank rows up to the block's
 * minimum height.
 */
#include "app/views/monthSheet.h"

#include "app/htmlBuilder.h"
#include "app/month/monthSheetFacts.h"
#include "calculations/dates.h"
#include "calculations/formatting.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace taktwerk {

namespace {

// A day block has at least this many rows: the plan row and room for five entries.
constexpr std::size_t MIN_BLOCK_ROWS = 6;

// Eight headings: the first two match the date and weekday cells that span each block, and the
// other six match the GridRow cells in the order gridCells writes them.
constexpr std::array<std::string_view, 8> GRID_HEADINGS{"Datum", "Tag",   "von",       "bis",
                                                        "Pause", "Dauer", "Tätigkeit", "Zuordnung"};

// The six cells after date and weekday.
struct GridRow {
    // Any field may be empty; a default GridRow is what fills the blank rows.
    std::string from;
    std::string to;
    std::string pause;
    std::string duration;
    std::string activity;
    std::string assignment;
};

std::string hoursOf(const Json& record, std::string_view member) {
    return formatHours(finiteNumber(memberOf(record, member)));
}

std::string daysOf(const Json& absenceDays, std::string_view member) {
    return formatPlainNumber(memberOf(absenceDays, member)) + " Tage";
}

std::string daysText(std::size_t count) {
    return std::to_string(count) + " Tage";
}

// "red below 0, otherwise green", on the value as shown.
std::string balanceClass(double hours) {
    return round2(hours) < 0 ? "negative" : "positive";
}

// The value cell's class attribute carries !valueClass.empty() as its third member, so a row
// called without a class passes an empty class with a false condition.
void labelledRow(HtmlBuilder& html, std::string_view label, std::string_view value,
                 const std::string& valueClass = "") {
    html.open("tr");
    html.element("th", {{"scope", "row"}}, label);
    html.element("td", {{"class", valueClass, !valueClass.empty()}}, value);
    html.close();
}

// Two rows of three label/value pairs, each pair written as a th followed by a td. The final two
// closes end tbody and then table.
void header(HtmlBuilder& html, const MonthSheetHeader& values) {
    const std::array<std::array<std::pair<std::string_view, std::string_view>, 3>, 2> lines{{
        {{{"Name:", values.name},
          {"Vertragl. Std./Woche", values.contractHours},
          {"Bezeichnung / Pseudonym:", values.studentNames}}},
        {{{"Arbeitstage/Woche", values.workDays}, {"Monat:", values.monthName}, {"Jahr", values.year}}},
    }};
    html.open("table", {{"class", "sheet-header"}});
    html.open("tbody");
    for (const auto& line : lines) {
        html.open("tr");
        for (const auto& [label, value] : line) {
            html.element("th", {{"scope", "row"}}, label);
            html.element("td", {}, value);
        }
        html.close();
    }
    html.close().close();
}

// A day counts as planned only when its plan hours are above 0. From, to, pause and special text
// are copied either way, but duration and the "Schulassistenz" assignment stay empty on an
// unplanned day, e.g. plan hours 0 gives "" in both.
GridRow planRow(const PlanDay& plan) {
    const bool planned = plan.hours > 0;
    return GridRow{plan.from, plan.to,
                   // Also "0" on a day without any plan: the sheet always states the planned break.
                   formatPauseValue(Json(plan.pauseMinutes)), planned ? formatHours(plan.hours) : "",
                   plan.special, planned ? "Schulassistenz" : ""};
}

// Without a computed entry, pause and hours are read from the null NONE. The activity cell falls
// back to the entry's note when the activity is empty.
GridRow entryRow(const Json& entry, const Json* computed) {
    static const Json NONE;
    const Json& figures = computed != nullptr ? *computed : NONE;
    const Json& pause = memberOf(figures, "pauseMinutes");
    std::string_view activity = textMember(entry, "activity");
    return GridRow{std::string(textMember(entry, "from")),
                   std::string(textMember(entry, "to")),
                   finiteNumber(pause) == 0 ? "" : formatPauseValue(pause),
                   hoursOf(figures, "hours"),
                   std::string(activity.empty() ? textMember(entry, "note") : activity),
                   std::string(textMember(entry, "assignment"))};
}

void gridCells(HtmlBuilder& html, const GridRow& row) {
    html.element("td", {{"class", "sheet-time"}}, row.from);
    html.element("td", {{"class", "sheet-time"}}, row.to);
    html.element("td", {{"class", "sheet-pause"}}, row.pause);
    html.element("td", {{"class", "sheet-duration"}}, row.duration);
    html.element("td", {{"class", "sheet-activity"}}, row.activity);
    html.element("td", {{"class", "sheet-assignment"}}, row.assignment);
}

// rows = max(6, entries + 1), counting the plan row. For example, 2 entries give 6 rows (plan, 2
// entries, 3 blank), while 7 entries give 8 rows and no blank ones. The date and weekday cells
// span exactly `rows`, so the counts must match.
void dayBlock(HtmlBuilder& html, const MonthDisplay& month, const std::string& date) {
    const std::vector<const Json*>& entries = month.entriesOn(date);
    const std::size_t rows = std::max(MIN_BLOCK_ROWS, entries.size() + 1);
    std::string rowClass = "day-row";
    // The day-kind classes go into every row of the block, so plan, entry and blank rows are
    // styled alike.
    if (std::string kind = dayKindClasses(month.dayKind(date)); !kind.empty()) {
        rowClass += " " + kind;
    }
    const std::string span = std::to_string(rows);

    html.open("tbody", {{"class", "sheet-day"}});
    html.open("tr", {{"class", rowClass + " sheet-plan-row"}});
    html.open("td", {{"class", "sheet-date"}, {"rowspan", span}});
    html.element("strong", {}, formatDate(date));
    html.element("div", {{"class", "sheet-day-figure"}}, "Ist " + formatHours(month.actualHours(date)));
    html.element("div", {{"class", "sheet-day-figure"}},
                 "Abw. Plan " + formatHours(month.planDifference(date)));
    html.close();
    html.element("td", {{"class", "sheet-weekday"}, {"rowspan", span}}, weekdayLabel(date));
    gridCells(html, planRow(month.planDay(date)));
    html.close();

    for (const Json* entry : entries) {
        html.open("tr", {{"class", rowClass + " sheet-entry-row"}});
        gridCells(html, entryRow(*entry, month.computedEntry(textMember(*entry, "id"))));
        html.close();
    }
    // Counting starts after the plan row and the entries, so only the rows still missing up to
    // `rows` are filled.
    for (std::size_t row = entries.size() + 1; row < rows; ++row) {
        html.open("tr", {{"class", rowClass + " sheet-blank-row"}});
        gridCells(html, GridRow{});
        html.close();
    }
    html.close();
}

void dayGrid(HtmlBuilder& html, const MonthDisplay& month) {
    html.open("div", {{"class", "table-wrap"}});
    html.open("table", {{"class", "sheet-grid"}});
    // Opens thead and its single row together; the two closes after the headings end both.
    html.open("thead").open("tr");
    for (std::string_view heading : GRID_HEADINGS) {
        html.element("th", {{"scope", "col"}}, heading);
    }
    html.close().close();
    // All dates of the month: the sheet is the complete record, so the month view's
    // relevant-days filter does not apply here.
    for (const std::string& date : month.dates()) {
        dayBlock(html, month, date);
    }
    // Closes the grid table and then the wrapping div.
    html.close().close();
}

void openSummaryTable(HtmlBuilder& html, std::string_view title) {
    html.open("table", {{"class", "sheet-summary"}});
    html.element("caption", {}, title);
    html.open("tbody");
}

// Hours per assignment come from byAssignment and day counts from absenceDays. The six assignments
// in the loop are looked up by key, and only the first has a label that differs from its key.
void coverSheetTable(HtmlBuilder& html, const Json& result) {
    const Json& hours = memberOf(result, "byAssignment");
    const Json& days = memberOf(result, "absenceDays");
    openSummaryTable(html, "Deckblatt Mobile Assistenzdienste");
    labelledRow(html, "Schulassistenz mit Planzeit", hoursOf(result, "planHours"));
    for (auto [label, kind] : std::array<std::pair<std::string_view, std::string_view>, 6>{{
             {"Schulassistenz gel. Std.", "Schulassistenz"},
             {"Verfügungsstd./Transferz.", "Verfügungsstd./Transferz."},
             {"Fortbildung", "Fortbildung"},
             {"DB", "DB"},
             {"Fahrzeiten", "Fahrzeiten"},
             {"Sonstiges", "Sonstiges"},
         }}) {
        labelledRow(html, label, hoursOf(hours, kind));
    }
    labelledRow(html, "Urlaub", daysOf(days, "urlaub") + " · " + hoursOf(hours, "Urlaub"));
    labelledRow(html, "Urlaub flexibel",
                daysOf(days, "urlaubFlexibel") + " · " + hoursOf(hours, "Urlaub flexibel"));
    labelledRow(html, "Regenerationstage", daysOf(days, "regeneration"));
    labelledRow(html, "Sonderurlaub", daysOf(days, "sonderurlaub"));
    labelledRow(html, "Krank", daysOf(days, "krank") + " · " + hoursOf(hours, "Krank"));
    // Two assignment kinds are summed into one figure, e.g. 3.5 h "eigenes Kind krank" plus 4 h
    // "Kind krank" shows 7.5 h.
    const double childSick =
        finiteNumber(memberOf(hours, "eigenes Kind krank")) + finiteNumber(memberOf(hours, "Kind krank"));
    labelledRow(html, "Kind krank", daysOf(days, "kindKrank") + " · " + formatHours(childSick));
    labelledRow(html, "Summe Ist", hoursOf(result, "actualHours"));
    html.close().close();
}

// The von/bis range comes from the accounting dates. When there are none it falls back to the
// first and last date of the month, and on a month without dates to empty strings.
// Soll-Arbeitstage counts only accounting dates, so it can read 0 while von/bis show the month's
// dates.
void monthAccountTable(HtmlBuilder& html, const Json& state, const MonthDisplay& month,
                       const MonthAssignmentDateLists& lists, std::string_view today) {
    const Json& result = month.result();
    const std::vector<std::string>& dates = month.dates();
    const std::vector<std::string>& accounting = lists.accountingDates;
    std::string first = !accounting.empty() ? accounting.front() : dates.empty() ? "" : dates.front();
    std::string last = !accounting.empty() ? accounting.back() : dates.empty() ? "" : dates.back();
    const double saldo = finiteNumber(memberOf(result, "monthSaldo"));
    // The running balance is computed from the whole state and `today`, not read from the result
    // like the monthly saldo above it.
    const double runningBalance = monthRunningBalance(state, result, today);

    openSummaryTable(html, "Monatsrechnung");
    labelledRow(html, "Soll-Arbeitstage", std::to_string(accounting.size()));
    labelledRow(html, "von", formatDate(first));
    labelledRow(html, "bis", formatDate(last));
    labelledRow(html, "Soll-Stunden", hoursOf(result, "contractTargetHours"));
    labelledRow(html, "Ist-Stunden", hoursOf(result, "actualHours"));
    labelledRow(html, "ausbezahlte Plusstunden", hoursOf(result, "paidPlusHours"));
    labelledRow(html, "Stundensaldo", formatHours(saldo), balanceClass(saldo));
    labelledRow(html, "Stundensaldo gesamt", formatHours(runningBalance), balanceClass(runningBalance));
    html.close().close();
}

// Day counts for the leave and sickness rows come from the result's absenceDays. The SK and SbA
// counts and the regeneration split come from monthSheetDetailStats. Each count is shown next to
// its date list.
void absenceTable(HtmlBuilder& html, const Json& state, const Json& result,
                  const MonthAssignmentDateLists& lists) {
    const Json& days = memberOf(result, "absenceDays");
    const MonthSheetDetailStats stats = monthSheetDetailStats(state, result, lists);
    // Writes a row as "<count> · <formatted dates>".
    auto listed = [&](std::string_view label, std::string count, const std::vector<std::string>& dates) {
        labelledRow(html, label, count + " · " + formatDateList(dates));
    };
    openSummaryTable(html, "Abwesenheiten und Prüfwerte");
    listed("Urlaub", daysOf(days, "urlaub"), lists.urlaub);
    listed("Urlaub flexibel", daysOf(days, "urlaubFlexibel"), lists.urlaubFlexibel);
    listed("Regeneration", daysOf(days, "regeneration"), lists.regeneration);
    labelledRow(html, "Reg. in Ferien", daysText(stats.regenerationInVacation));
    labelledRow(html, "Reg. in Schulzeit", daysText(stats.regenerationInSchool));
    listed("Sonderurlaub", daysOf(days, "sonderurlaub"), lists.sonderurlaub);
    listed("Krank", daysOf(days, "krank"), lists.krank);
    listed("Eigenes Kind krank", daysOf(days, "kindKrank"), lists.kindKrank);
    listed("SK", daysText(stats.studentSickDays), lists.studentSick);
    listed("SbA", daysText(stats.sbaDays), lists.sba);
    labelledRow(html, "SK/SbA Stunden", hoursOf(result, "studentAbsenceHours"));
    labelledRow(html, "Vertretung",
                formatPlainNumber(memberOf(result, "substitutionDays")) + " Tage · " +
                    hoursOf(result, "substitutionHours"));
    html.close().close();
}

void footer(HtmlBuilder& html, const Json& state, const MonthDisplay& month, std::string_view today) {
    const Json& result = month.result();
    // The lists are computed once here and shared by the month account and the absence table.
    const MonthAssignmentDateLists lists = monthAssignmentDateLists(result);
    html.open("div", {{"class", "sheet-footer"}});
    html.open("div", {{"class", "sheet-summaries"}});
    coverSheetTable(html, result);
    monthAccountTable(html, state, month, lists, today);
    absenceTable(html, state, result, lists);
    html.close();
    html.open("div", {{"class", "sheet-signatures"}});
    html.element("div", {{"class", "sheet-signature"}}, "Datum, Mitarbeiter/in");
    html.element("div", {{"class", "sheet-signature"}}, "Datum, Abrechnungsstelle/Leitung");
    html.close();
    html.close();
}

} // namespace

// Header values come from monthSheetHeader. The grid is written only for MonthSheetDays::Included,
// and the footer is written in both cases.
std::string renderMonthSheet(const Json& state, const MonthDisplay& month, std::string_view today,
                             MonthSheetDays days) {
    HtmlBuilder html;
    html.open("div", {{"class", "month-sheet"}});
    html.element("h2", {{"class", "sheet-title"}}, "Stundennachweis Mobile Assistenzdienste");
    header(html, monthSheetHeader(state, month.result()));
    if (days == MonthSheetDays::Included) {
        dayGrid(html, month);
    }
    footer(html, state, month, today);
    html.close();
    return html.str();
}

} // namespace taktwerk
