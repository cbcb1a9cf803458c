/*
 * Renders the month table. renderMonthTable writes a column header in the wide layout only, then a
 * day-slot wrapper per date holding either the compact card from writeCompactDayRow or the wide
 * block from writeDateRows. A wide block has the fixed date, weekday and plan cells, one editable
 * row per entry and the quick-add row. Its controls carry data-action, data-entry-id and
 * data-field attributes, and each one is disabled when the context is read-only. Helpers shared
 * with the compact cards, such as dayBlockClass, planDifferenceFigure and the id builders, live
 * here too. The pause and duration cells explain their figures from the computed entry and its
 * dayBreak member.
 */
#include "app/views/monthTable.h"

#include "app/month/entryEditing.h"
#include "app/views/quickAdd.h"
#include "calculations/assignmentCategories.h"
#include "calculations/catalogues.h"
#include "calculations/dates.h"
#include "calculations/formatting.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/timeOfDay.h"

#include <array>
#include <cmath>

namespace taktwerk {

namespace {

constexpr std::array<std::string_view, 3> DAY_HEADINGS{"Datum", "Tag", "Stundenplan"};
// Seven entry headings for the seven columns before the delete button. renderMonthTable adds an
// empty heading for that last column.
constexpr std::array<std::string_view, 7> ENTRY_HEADINGS{"Zuordnung", "Von",       "Bis",  "Pause abgezogen",
                                                         "Dauer",     "Tätigkeit", "Notiz"};

// A null value used in place of a missing computed entry, so memberOf lookups always have
// something to read.
const Json NO_VALUE;

bool hasBothTimes(const Json& entry) {
    return !textMember(entry, "from").empty() && !textMember(entry, "to").empty();
}

// An assignment in NO_AUTOMATIC_BREAK_ASSIGNMENTS gets no automatic break explanation in either
// the pause or the duration cell.
bool hasNoAutomaticBreak(std::string_view assignment) {
    return isInAssignmentSet(NO_AUTOMATIC_BREAK_ASSIGNMENTS, assignment);
}

} // namespace

// Produces e.g. "day-block <kind classes> is-empty". The kind part and is-empty are each added
// only when they apply.
std::string dayBlockClass(const MonthTableContext& context, std::string_view date, bool empty) {
    std::string classes = "day-block";
    std::string kind = dayKindClasses(context.month.dayKind(date));
    if (!kind.empty()) {
        classes += " " + kind;
    }
    if (empty) {
        classes += " is-empty";
    }
    return classes;
}

// `coloured` only adds the negative or positive class; zero never gets one. A non-zero difference
// is wrapped in strong, while zero is written as plain formatHours(0). For example, -1.5 with
// coloured set gives the class "plan-difference negative".
void planDifferenceFigure(HtmlBuilder& html, double difference, bool coloured) {
    std::string classes = "plan-difference";
    if (coloured && difference < 0) {
        classes += " negative";
    } else if (coloured && difference > 0) {
        classes += " positive";
    }
    html.open("span", {{"class", classes}}).text("Abw. Plan ");
    if (difference != 0) {
        html.element("strong", {}, formatHours(difference));
    } else {
        html.text(formatHours(0));
    }
    html.close();
}

namespace {

// Date, weekday and plan: the part of a block that stays in place.
void dayCells(HtmlBuilder& html, const MonthTableContext& context, std::string_view date) {
    html.open("div", {{"class", "day-fixed"}});
    html.open("div", {{"class", "col-date"}});
    html.element("strong", {}, formatDate(date));
    html.element("span", {{"class", "day-figure"}}, "Ist " + formatHours(context.month.actualHours(date)));
    planDifferenceFigure(html, context.month.planDifference(date), false);
    html.close();
    html.element("div", {{"class", "col-day"}}, weekdayLabel(date));
    html.element("div", {{"class", "col-plan"}}, context.month.planLabel(date));
    html.close();
}

// The first option is empty, for entries without an assignment. An option is selected only on an
// exact match with the entry's assignment, so a value outside ASSIGNMENTS marks no option as
// selected.
void assignmentSelect(HtmlBuilder& html, const Json& entry, std::string_view id, bool readOnly) {
    std::string_view kind = textMember(entry, "assignment");
    html.open("select", {{"id", assignmentSelectId(id)},
                         {"data-action", "entryField"},
                         {"data-entry-id", std::string(id)},
                         {"data-field", "assignment"},
                         {"aria-label", "Zuordnung"},
                         flagAttribute("disabled", readOnly)});
    html.element("option", {{"value", ""}}, "");
    for (std::string_view assignment : ASSIGNMENTS) {
        html.element("option",
                     {{"value", std::string(assignment)}, flagAttribute("selected", assignment == kind)},
                     assignment);
    }
    html.close();
}

// The input ids are "from-<id>" and "to-<id>". data-partner holds the id of the other input of the
// same entry.
void timeInput(HtmlBuilder& html, std::string_view id, std::string_view field, std::string_view value,
               bool readOnly) {
    std::string other = field == "from" ? "to" : "from";
    html.voidElement("input", {{"type", "time"},
                               {"id", std::string(field) + "-" + std::string(id)},
                               {"data-action", "entryTime"},
                               {"data-entry-id", std::string(id)},
                               {"data-field", std::string(field)},
                               {"data-partner", other + "-" + std::string(id)},
                               {"value", std::string(value)},
                               {"aria-label", field == "from" ? "Von" : "Bis"},
                               flagAttribute("disabled", readOnly)});
}

void textInput(HtmlBuilder& html, std::string_view id, std::string_view field, std::string_view value,
               std::string_view label, bool readOnly) {
    html.voidElement("input", {{"type", "text"},
                               {"data-action", "entryField"},
                               {"data-entry-id", std::string(id)},
                               {"data-field", std::string(field)},
                               {"value", std::string(value)},
                               {"aria-label", std::string(label)},
                               flagAttribute("disabled", readOnly)});
}

void renderNoteInput(HtmlBuilder& html, const Json& entry, std::string_view id, bool readOnly) {
    // Entries bound to the timetable get an "aus Stundenplan" badge in front of their note field.
    if (isBoundAutomaticScheduleEntry(entry)) {
        html.element("span", {{"class", "badge"}}, "aus Stundenplan");
    }
    textInput(html, id, "note", textMember(entry, "note"), "Notiz", readOnly);
}

// When the entry's id has a draft, the draft's from/to are shown instead of the stored times. All
// other cells use the stored entry, and pause and duration use the computed entry.
void entryRow(HtmlBuilder& html, const MonthTableContext& context, const Json& entry) {
    std::string id(textMember(entry, "id"));
    const Json* computed = context.month.computedEntry(id);
    auto draft = context.drafts.find(id);
    bool drafted = draft != context.drafts.end();

    html.open("div", {{"class", "entry-row"}});
    html.open("div", {{"class", "col-assignment"}});
    assignmentSelect(html, entry, id, context.readOnly);
    html.close();
    html.open("div", {{"class", "col-time"}});
    timeInput(html, id, "from", drafted ? draft->second.from : textMember(entry, "from"), context.readOnly);
    html.close();
    html.open("div", {{"class", "col-time"}});
    timeInput(html, id, "to", drafted ? draft->second.to : textMember(entry, "to"), context.readOnly);
    html.close();
    html.open("div", {{"class", "col-pause"}});
    renderPauseInput(html, entry, computed);
    html.close();
    html.open("div", {{"class", "col-duration"}});
    renderEntryDuration(html, entry, computed);
    html.close();
    html.open("div", {{"class", "col-activity"}});
    textInput(html, id, "activity", textMember(entry, "activity"), "Tätigkeit", context.readOnly);
    html.close();
    html.open("div", {{"class", "col-note"}});
    renderNoteInput(html, entry, id, context.readOnly);
    html.close();
    html.open("div", {{"class", "col-delete"}});
    html.element("button",
                 {{"type", "button"},
                  {"class", "delete-entry"},
                  {"data-action", "deleteEntry"},
                  {"data-entry-id", id},
                  {"aria-label", "Eintrag löschen"},
                  {"title", "Eintrag löschen"},
                  flagAttribute("disabled", context.readOnly)},
                 "×");
    html.close();
    html.close();
}

void line(HtmlBuilder& html, std::string_view text, std::string_view className = "cell-line") {
    html.element("span", {{"class", std::string(className)}}, text);
}

} // namespace

std::string assignmentSelectId(std::string_view entryId) {
    return "assignment-" + std::string(entryId);
}

std::string dateRowsId(std::string_view date) {
    return "rows-" + std::string(date);
}

std::string dateTargetId(std::string_view date) {
    return "day-" + std::string(date);
}

// Rounds to the nearest minute and clamps anything not positive to 0. For example, 29.6 gives "30
// min" and -5 gives "0 min".
std::string formatMinutes(const Json& minutes) {
    double value = finiteNumber(minutes);
    return std::to_string(value > 0 ? std::llround(value) : 0) + " min";
}

// A date counts as relevant when it has a warning, has entries, or has a non-zero plan difference.
bool isRelevantMonthDate(const MonthTableContext& context, std::string_view date) {
    return context.warningDates.contains(date) || context.month.hasEntries(date) ||
           context.month.planDifference(date) != 0;
}

void renderEntryDuration(HtmlBuilder& html, const Json& entry, const Json* computed) {
    const Json& values = computed != nullptr ? *computed : NO_VALUE;
    std::string_view kind = textMember(entry, "assignment");
    html.element("strong", {}, formatHours(finiteNumber(memberOf(values, "hours"))));
    // Without both times, only "Klassenfahrt" gets explanation lines; other assignments show just
    // the hours.
    if (!hasBothTimes(entry)) {
        if (kind == "Klassenfahrt") {
            line(html, "keine Zeitangabe: 12 h");
            line(html, "ohne Pausenabzug");
        }
        return;
    }
    if (hasNoAutomaticBreak(kind)) {
        line(html, kind == "Klassenfahrt"           ? "eingetragene Zeit, max. 12 h"
                   : kind == "Klassenfahrt Abreise" ? "tatsächliche Zeit"
                                                    : "max. 12 h");
        line(html, "ohne Pausenabzug");
        return;
    }
    const Json& gross = memberOf(values, "grossHours");
    // The computed grossHours is used when it is a number; otherwise it is recomputed from the
    // entry's from and to.
    double grossHours = gross.is_number() ? gross.get<double>() : durationHours(entry["from"], entry["to"]);
    line(html, "Brutto " + formatHours(grossHours));
    line(html, "minus " + formatMinutes(memberOf(values, "pauseMinutes")) + " Pause");
}

// There are four outcomes: "-" without both times, a note for assignments without automatic break,
// "keine Pflichtpause" when no break is required, or three lines with the required, covered and
// deducted minutes.
void renderPauseInput(HtmlBuilder& html, const Json& entry, const Json* computed) {
    std::string_view kind = textMember(entry, "assignment");
    if (!hasBothTimes(entry)) {
        html.text("-");
        return;
    }
    if (hasNoAutomaticBreak(kind)) {
        line(html, "keine Automatikpause");
        line(html, kind);
        return;
    }
    const Json& dayBreak = computed != nullptr ? memberOf(*computed, "dayBreak") : NO_VALUE;
    double required = finiteNumber(memberOf(dayBreak, "requiredBreakMinutes"));
    // A missing computed entry leaves dayBreak as the null NO_VALUE, which is not an object, so it
    // ends here. That is why *computed below is reached only when computed is set.
    if (!dayBreak.is_object() || required <= 0) {
        line(html, "keine Pflichtpause");
        line(html, "bis 6:00 h Arbeitszeit");
        return;
    }
    double existing = finiteNumber(memberOf(dayBreak, "existingBreakMinutes"));
    const Json& deducted = memberOf(*computed, "pauseMinutes");
    line(html, formatMinutes(Json(required)) + " Pflichtpause");
    // The covered part is capped at the required break. For example, 30 required and 45 existing
    // shows "30 min durch Zwischenzeit".
    line(html, formatMinutes(Json(std::min(required, existing))) + " durch Zwischenzeit");
    line(html, formatMinutes(deducted) + " hier automatisch abgezogen",
         finiteNumber(deducted) > 0 ? "cell-line is-deducted" : "cell-line");
}

void writeDateRows(HtmlBuilder& html, const MonthTableContext& context, std::string_view date) {
    const std::vector<const Json*>& entries = context.month.entriesOn(date);
    html.open("div", {{"class", dayBlockClass(context, date, entries.empty())},
                      {"id", dateTargetId(date)},
                      {"data-date", std::string(date)},
                      {"role", "group"},
                      {"aria-label", weekdayLabel(date) + " " + formatDate(date)}});
    dayCells(html, context, date);
    html.open("div", {{"class", "day-entries"}});
    for (const Json* entry : entries) {
        entryRow(html, context, *entry);
    }
    // With no entries, the quick-add row gets is-only-row as well.
    html.open("div", {{"class", entries.empty() ? "add-row is-only-row" : "add-row"}});
    quickAddControls(html, date, !entries.empty(), context.readOnly);
    html.close();
    html.close();
    html.close();
}

// Returns one date's wide block without the day-slot wrapper that renderMonthTable adds.
std::string renderDateRows(const MonthTableContext& context, std::string_view date) {
    HtmlBuilder html;
    writeDateRows(html, context, date);
    return html.str();
}

std::string renderMonthTable(const MonthTableContext& context, const std::vector<std::string>& dates,
                             bool compact) {
    HtmlBuilder html;
    if (!compact) {
        html.open("div", {{"class", "day-head"}});
        html.open("div", {{"class", "day-fixed"}});
        for (std::string_view heading : DAY_HEADINGS) {
            html.element("span", {}, heading);
        }
        html.close();
        html.open("div", {{"class", "entry-row"}});
        for (std::string_view heading : ENTRY_HEADINGS) {
            html.element("span", {}, heading);
        }
        html.element("span", {}, "");
        html.close();
        html.close();
    }
    for (const std::string& date : dates) {
        // Every date gets a wrapper with id "rows-<date>" in both layouts, around the block that
        // carries the "day-<date>" id.
        html.open("div", {{"class", "day-slot"}, {"id", dateRowsId(date)}});
        if (compact) {
            writeCompactDayRow(html, context, date);
        } else {
            writeDateRows(html, context, date);
        }
        html.close();
    }
    return html.str();
}

} // namespace taktwerk
