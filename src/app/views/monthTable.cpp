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

constexpr std::array<std::string_view, 10> HEADINGS{"Datum",     "Tag",  "Stundenplan",     "Zuordnung",
                                                    "Von",       "Bis",  "Pause abgezogen", "Dauer",
                                                    "Tätigkeit", "Notiz"};
// Columns after date, weekday and plan: the entry cells and the delete button.
constexpr int ENTRY_COLUMNS = 8;

const Json NO_VALUE;

bool hasBothTimes(const Json& entry) {
    return !textMember(entry, "from").empty() && !textMember(entry, "to").empty();
}

bool hasNoAutomaticBreak(std::string_view assignment) {
    return isInAssignmentSet(NO_AUTOMATIC_BREAK_ASSIGNMENTS, assignment);
}

} // namespace

std::string dayRowClass(const MonthTableContext& context, std::string_view date, bool empty) {
    std::string classes = "day-row";
    std::string kind = dayKindClasses(context.month.dayKind(date));
    if (!kind.empty()) {
        classes += " " + kind;
    }
    if (empty) {
        classes += " is-empty";
    }
    return classes;
}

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

void dateCell(HtmlBuilder& html, const MonthTableContext& context, std::string_view date, int rows) {
    html.open("td", {{"class", "col-date"}, {"rowspan", std::to_string(rows), rows > 1}});
    html.element("strong", {}, formatDate(date));
    html.element("span", {{"class", "day-figure"}}, "Ist " + formatHours(context.month.actualHours(date)));
    planDifferenceFigure(html, context.month.planDifference(date), false);
    html.close();
}

void weekdayAndPlanCells(HtmlBuilder& html, const MonthTableContext& context, std::string_view date,
                         int rows) {
    std::string span = std::to_string(rows);
    html.element("td", {{"class", "col-day"}, {"rowspan", span, rows > 1}}, weekdayLabel(date));
    html.element("td", {{"class", "col-plan"}, {"rowspan", span, rows > 1}}, context.month.planLabel(date));
}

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
    if (isBoundAutomaticScheduleEntry(entry)) {
        html.element("span", {{"class", "badge"}}, "aus Stundenplan");
    }
    textInput(html, id, "note", textMember(entry, "note"), "Notiz", readOnly);
}

void entryCells(HtmlBuilder& html, const MonthTableContext& context, const Json& entry) {
    std::string id(textMember(entry, "id"));
    const Json* computed = context.month.computedEntry(id);
    auto draft = context.drafts.find(id);
    bool drafted = draft != context.drafts.end();

    html.open("td", {{"class", "col-assignment"}});
    assignmentSelect(html, entry, id, context.readOnly);
    html.close();
    html.open("td", {{"class", "col-time"}});
    timeInput(html, id, "from", drafted ? draft->second.from : textMember(entry, "from"), context.readOnly);
    html.close();
    html.open("td", {{"class", "col-time"}});
    timeInput(html, id, "to", drafted ? draft->second.to : textMember(entry, "to"), context.readOnly);
    html.close();
    html.open("td", {{"class", "col-pause"}});
    renderPauseInput(html, entry, computed);
    html.close();
    html.open("td", {{"class", "col-duration"}});
    renderEntryDuration(html, entry, computed);
    html.close();
    html.open("td", {{"class", "col-activity"}});
    textInput(html, id, "activity", textMember(entry, "activity"), "Tätigkeit", context.readOnly);
    html.close();
    html.open("td", {{"class", "col-note"}});
    renderNoteInput(html, entry, id, context.readOnly);
    html.close();
    html.open("td", {{"class", "col-delete"}});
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
}

void quickAddCell(HtmlBuilder& html, const MonthTableContext& context, std::string_view date,
                  bool hasEntries) {
    html.open("td", {{"class", "col-add"}, {"colspan", std::to_string(ENTRY_COLUMNS)}});
    quickAddControls(html, date, hasEntries, context.readOnly);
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

std::string formatMinutes(const Json& minutes) {
    double value = finiteNumber(minutes);
    return std::to_string(value > 0 ? std::llround(value) : 0) + " min";
}

bool isRelevantMonthDate(const MonthTableContext& context, std::string_view date) {
    return context.warningDates.contains(date) || context.month.hasEntries(date) ||
           context.month.planDifference(date) != 0;
}

void renderEntryDuration(HtmlBuilder& html, const Json& entry, const Json* computed) {
    const Json& values = computed != nullptr ? *computed : NO_VALUE;
    std::string_view kind = textMember(entry, "assignment");
    html.element("strong", {}, formatHours(finiteNumber(memberOf(values, "hours"))));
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
    double grossHours = gross.is_number() ? gross.get<double>() : durationHours(entry["from"], entry["to"]);
    line(html, "Brutto " + formatHours(grossHours));
    line(html, "minus " + formatMinutes(memberOf(values, "pauseMinutes")) + " Pause");
}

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
    if (!dayBreak.is_object() || required <= 0) {
        line(html, "keine Pflichtpause");
        line(html, "bis 6:00 h Arbeitszeit");
        return;
    }
    double existing = finiteNumber(memberOf(dayBreak, "existingBreakMinutes"));
    const Json& deducted = memberOf(*computed, "pauseMinutes");
    line(html, formatMinutes(Json(required)) + " Pflichtpause");
    line(html, formatMinutes(Json(std::min(required, existing))) + " durch Zwischenzeit");
    line(html, formatMinutes(deducted) + " hier automatisch abgezogen",
         finiteNumber(deducted) > 0 ? "cell-line is-deducted" : "cell-line");
}

void writeDateRows(HtmlBuilder& html, const MonthTableContext& context, std::string_view date) {
    const std::vector<const Json*>& entries = context.month.entriesOn(date);
    std::string target = dateTargetId(date);
    if (entries.empty()) {
        html.open(
            "tr",
            {{"class", dayRowClass(context, date, true)}, {"id", target}, {"data-date", std::string(date)}});
        dateCell(html, context, date, 1);
        weekdayAndPlanCells(html, context, date, 1);
        quickAddCell(html, context, date, false);
        html.close();
        return;
    }
    int rows = static_cast<int>(entries.size()) + 1;
    std::string classes = dayRowClass(context, date, false);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        bool first = index == 0;
        html.open("tr", {{"class", classes}, {"id", target, first}, {"data-date", std::string(date), first}});
        if (first) {
            dateCell(html, context, date, rows);
            weekdayAndPlanCells(html, context, date, rows);
        }
        entryCells(html, context, *entries[index]);
        html.close();
    }
    html.open("tr", {{"class", classes + " add-row"}});
    quickAddCell(html, context, date, true);
    html.close();
}

std::string renderDateRows(const MonthTableContext& context, std::string_view date) {
    HtmlBuilder html;
    writeDateRows(html, context, date);
    return html.str();
}

std::string renderMonthTable(const MonthTableContext& context, const std::vector<std::string>& dates,
                             bool compact) {
    HtmlBuilder html;
    if (!compact) {
        html.open("thead").open("tr");
        for (std::string_view heading : HEADINGS) {
            html.element("th", {{"scope", "col"}}, heading);
        }
        html.element("th", {{"scope", "col"}, {"aria-label", "Löschen"}}, "");
        html.close().close();
    }
    for (const std::string& date : dates) {
        html.open("tbody", {{"id", dateRowsId(date)}});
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
