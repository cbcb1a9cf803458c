/*
 * Renders one child of a schedule period as a folding editor, and refreshes the parts derived from
 * its data after an edit. renderScheduleChild writes the child's summary, the lead and lag fields
 * and one fold per week with a row per weekday. Each row holds from/to time fields and a span for
 * its figures. refreshScheduleDerivedUi recomputes the period's conflicts and, through the Answer,
 * replaces only the summaries, figures, row classes, hints and placeholders by element id, never
 * the typed values. Both paths build ids with scheduleChildElementId and rowId, so the id scheme
 * must stay the same on both sides. Fold states are looked up in the folds map by scheduleFoldKey.
 */
#include "app/views/scheduleChild.h"

#include "app/answer.h"
#include "app/htmlBuilder.h"
#include "calculations/formatting.h"
#include "calculations/recordAccess.h"

namespace taktwerk {

namespace {

constexpr std::string_view CHILD_HINT = "Schülerzeit ohne Vor-/Nachlauf";

std::string_view weekTitle(std::string_view week) {
    // Any week other than "evenWeek" gets the odd title.
    return week == "evenWeek" ? "Gerade Woche" : "Ungerade Woche";
}

// For period 0, child 1, week evenWeek and day D this yields "schedule-0-1-evenWeek-D".
std::string rowId(std::size_t period, std::size_t child, std::string_view week, std::string_view day) {
    return scheduleChildElementId(period, child, std::string(week) + "-" + std::string(day));
}

// The data-* attributes that name a field of the child.
std::vector<HtmlAttribute> fieldAttributes(const Json& period, const Json& child, std::string_view field) {
    // Fields are named by the period's and child's stored ids, not by their positions, so the
    // update handler finds the record even if the order changes.
    return {{"data-action", "updateSchedule"},
            {"data-period-id", std::string(textMember(period, "id"))},
            {"data-child-id", std::string(textMember(child, "id"))},
            {"data-field", std::string(field)}};
}

// A folding block of the child; opening or closing it is remembered (scheduleFold).
std::vector<HtmlAttribute> foldAttributes(const Json& period, const Json& child, std::string_view classes,
                                          std::string_view week, bool open) {
    // The child's own fold passes an empty week, the same empty part its fold key uses.
    return {{"class", std::string(classes)},
            flagAttribute("open", open),
            {"data-action", "scheduleFold"},
            {"data-period-id", std::string(textMember(period, "id"))},
            {"data-child-id", std::string(textMember(child, "id"))},
            {"data-week", std::string(week), !week.empty()}};
}

// What the child's summary line shows.
void childSummary(HtmlBuilder& html, const Json& child, std::size_t position, bool conflicted) {
    // The position is one-based: callers pass childIndex + 1.
    html.element("strong", {}, scheduleChildLabel(child, position));
    html.element("span", {{"class", "schedule-total"}},
                 "gerade " + formatHours(scheduleEffectiveWeekHours(child, "evenWeek")));
    html.element("span", {{"class", "schedule-total"}},
                 "ungerade " + formatHours(scheduleEffectiveWeekHours(child, "oddWeek")));
    html.element("span", {{"class", "hint"}}, CHILD_HINT);
    if (conflicted) {
        html.element("span", {{"class", "pill pill-warn"}}, "Konflikt");
    }
}

std::string weekSummary(const Json& child, std::string_view week) {
    return std::string(weekTitle(week)) + " · " + formatHours(scheduleEffectiveWeekHours(child, week));
}

// Break note, duration, inherited note and conflict note of a row; parts without
// content are left out.
void rowFigures(HtmlBuilder& html, const ScheduleRowFigures& figures) {
    // The break note and the duration appear only for a complete row.
    if (figures.complete) {
        html.element("span", {{"class", "break-note"}},
                     "Pause " + std::to_string(figures.breakMinutes) + " min");
        html.element("span", {{"class", "slot-duration"}}, formatHours(figures.hours));
    }
    if (figures.inherited) {
        html.element("span", {{"class", "inherited-note"}}, "wie andere Woche");
    }
    if (figures.conflictFrom) {
        std::string partners;
        for (const std::string& name : figures.conflictPartners) {
            // Partners are joined with " / ", so names A and B give "A / B".
            partners += (partners.empty() ? "" : " / ") + name;
        }
        html.element("span", {{"class", "conflict-note"}},
                     *figures.conflictFrom + "-" + figures.conflictTo + " mit " + partners);
    }
}

// These classes must match the ones refreshScheduleDerivedUi toggles on the same row id.
std::string rowClass(const ScheduleRowFigures& figures) {
    std::string classes = "schedule-row";
    if (figures.inherited) {
        classes += " is-inherited";
    }
    if (figures.conflictFrom) {
        classes += " has-conflict";
    }
    return classes;
}

// A time field of a row with the inherited time shown over it while it is empty
// (a time field shows no placeholder of its own; `required` lets the style sheet
// tell an empty field by :invalid).
void timeField(HtmlBuilder& html, const Json& period, const Json& child, const std::string& id,
               std::string_view week, std::string_view day, std::string_view field, std::string_view partner,
               const std::string& inherited) {
    // Reads the stored time from child[week][day][field].
    const Json& slot = memberOf(memberOf(child, week), day);
    std::vector<HtmlAttribute> attributes = fieldAttributes(period, child, field);
    attributes.push_back({"data-week", std::string(week)});
    attributes.push_back({"data-day", std::string(day)});
    // Points to the row's other time field: the from field names the to field and the to field
    // names the from field.
    attributes.push_back({"data-partner", id + "-" + std::string(partner)});
    attributes.push_back({"type", "time"});
    // The input id is the row id plus the field; the refresh derives both the placeholder target
    // and the "-hint" span from it.
    attributes.push_back({"id", id + "-" + std::string(field)});
    attributes.push_back({"value", std::string(textMember(slot, field))});
    // The placeholder is tied to a non-empty inherited time; the refresh sets or removes it by the
    // same rule.
    attributes.push_back({"placeholder", inherited, !inherited.empty()});
    attributes.push_back({"required", ""});
    attributes.push_back({"aria-label", std::string(day) + (field == "from" ? " Von" : " Bis")});
    html.open("span", {{"class", "time-field"}});
    html.voidElement("input", attributes);
    // The hint span always exists, even when empty, so the refresh can replace its text by id.
    html.element("span", {{"class", "inherited-time"}, {"id", id + "-" + std::string(field) + "-hint"}},
                 inherited);
    html.close();
}

void weekRow(HtmlBuilder& html, const Json& period, const Json& child, std::size_t periodIndex,
             std::size_t childIndex, std::string_view week, std::string_view day,
             const std::vector<ScheduleEditorConflict>& conflicts) {
    ScheduleRowFigures figures = scheduleRowFigures(child, week, day, conflicts);
    std::string id = rowId(periodIndex, childIndex, week, day);
    html.open("div", {{"class", rowClass(figures)}, {"id", id}});
    html.element("span", {{"class", "schedule-day"}}, day);
    timeField(html, period, child, id, week, day, "from", "to", figures.inheritedFrom);
    timeField(html, period, child, id, week, day, "to", "from", figures.inheritedTo);
    // This span's id is what the refresh fills with new figures.
    html.open("span", {{"class", "schedule-figures"}, {"id", id + "-figures"}});
    rowFigures(html, figures);
    html.close();
    html.close();
}

void renderWeekTemplate(HtmlBuilder& html, const Json& period, const Json& child, std::size_t periodIndex,
                        std::size_t childIndex, std::string_view week,
                        const std::vector<ScheduleEditorConflict>& conflicts, bool open) {
    // The summary id, week plus "-summary", is the one the refresh rewrites with escaped text.
    std::string id = scheduleChildElementId(periodIndex, childIndex, week);
    html.open("details", foldAttributes(period, child, "collapsible schedule-week", week, open));
    html.element("summary", {{"id", id + "-summary"}}, weekSummary(child, week));
    html.open("div", {{"class", "schedule-rows"}});
    for (std::string_view day : SCHEDULE_WEEKDAYS) {
        weekRow(html, period, child, periodIndex, childIndex, week, day, conflicts);
    }
    html.close();
    html.close();
}

void leadLagField(HtmlBuilder& html, const Json& period, const Json& child, std::size_t periodIndex,
                  std::size_t childIndex, std::string_view field, std::string_view caption) {
    std::vector<HtmlAttribute> attributes = fieldAttributes(period, child, field);
    attributes.push_back({"type", "number"});
    attributes.push_back({"id", scheduleChildElementId(periodIndex, childIndex, field)});
    attributes.push_back({"min", "0"});
    // The field limits input to whole minutes from 0 to 15, and the shown value goes through
    // normalizeLeadLagMinutes.
    attributes.push_back({"max", "15"});
    attributes.push_back({"step", "1"});
    attributes.push_back({"value", std::to_string(normalizeLeadLagMinutes(memberOf(child, field)))});
    html.open("label", {{"class", "field-inline"}});
    html.text(caption);
    html.voidElement("input", attributes);
    html.close();
}

} // namespace

// An empty part adds no trailing dash: (0, 2, "") gives "schedule-0-2", and (0, 2, "summary")
// gives "schedule-0-2-summary".
std::string scheduleChildElementId(std::size_t period, std::size_t child, std::string_view part) {
    std::string id = "schedule-" + std::to_string(period) + "-" + std::to_string(child);
    if (!part.empty()) {
        id += "-" + std::string(part);
    }
    return id;
}

// Period id, child id and week joined by "|": the child fold uses an empty week and gives "p|c|",
// the even week gives "p|c|evenWeek".
std::string scheduleFoldKey(std::string_view periodId, std::string_view childId, std::string_view week) {
    std::string key(periodId);
    key.append("|").append(childId).append("|").append(week);
    return key;
}

void renderScheduleChild(HtmlBuilder& html, const Json& period, std::size_t periodIndex,
                         std::size_t childIndex, const std::vector<ScheduleEditorConflict>& conflicts,
                         const std::map<std::string, bool>& folds) {
    // childIndex must name an existing child of the period; it is used directly as the list index.
    const Json& child = listMember(period, "children")[childIndex];
    // A stored fold choice wins; without one, the fold takes its default.
    auto isOpen = [&](std::string_view week, bool atFirst) {
        auto chosen = folds.find(scheduleFoldKey(textMember(period, "id"), textMember(child, "id"), week));
        return chosen == folds.end() ? atFirst : chosen->second;
    };
    // The child fold is open by default.
    html.open("details", foldAttributes(period, child, "collapsible schedule-child", "", isOpen("", true)));
    html.open("summary", {{"id", scheduleChildElementId(periodIndex, childIndex, "summary")}});
    childSummary(html, child, childIndex + 1, hasScheduleConflict(child, conflicts));
    html.close();

    // The name is edited in the master data only.
    html.open("div", {{"class", "schedule-child-head"}});
    html.element("span", {{"class", "hint"}}, "Bezeichnung/Pseudonym aus Stammdaten");
    html.element("strong", {}, scheduleChildLabel(child, childIndex + 1));
    leadLagField(html, period, child, periodIndex, childIndex, "preLeadMinutes", "Vorlauf");
    leadLagField(html, period, child, periodIndex, childIndex, "postLeadMinutes", "Nachlauf");
    html.element("span", {{"class", "hint"}}, "max. 15 min je Richtung");
    html.close();

    for (std::string_view week : SCHEDULE_WEEKS) {
        // Of the week folds, only the even week is open by default.
        renderWeekTemplate(html, period, child, periodIndex, childIndex, week, conflicts,
                           isOpen(week, week == "evenWeek"));
    }
    html.close();
}

// An out-of-range period index leaves the answer unchanged. Conflicts are computed once per
// period, since each child's conflicts come from this shared list.
void refreshScheduleDerivedUi(const Json& state, std::size_t periodIndex, Answer& answer) {
    const Json& periods = listMember(state, "schedulePeriods");
    if (periodIndex >= periods.size()) {
        return;
    }
    const Json& period = periods[periodIndex];
    std::vector<ScheduleEditorConflict> conflicts = scheduleConflictsForPeriod(period);
    const Json& children = listMember(period, "children");
    for (std::size_t childIndex = 0; childIndex < children.size(); ++childIndex) {
        const Json& child = children[childIndex];
        HtmlBuilder summary;
        childSummary(summary, child, childIndex + 1, hasScheduleConflict(child, conflicts));
        answer.setRegion(scheduleChildElementId(periodIndex, childIndex, "summary"), summary.str());
        for (std::string_view week : SCHEDULE_WEEKS) {
            // The week summary is escaped here because the region takes HTML, whereas in the full
            // render it went through element as text.
            answer.setRegion(scheduleChildElementId(periodIndex, childIndex, std::string(week) + "-summary"),
                             escapeHtml(weekSummary(child, week)));
            for (std::string_view day : SCHEDULE_WEEKDAYS) {
                ScheduleRowFigures figures = scheduleRowFigures(child, week, day, conflicts);
                std::string id = rowId(periodIndex, childIndex, week, day);
                HtmlBuilder rowHtml;
                rowFigures(rowHtml, figures);
                answer.setRegion(id + "-figures", rowHtml.str());
                // These class toggles mirror rowClass, so a refreshed row looks like a freshly
                // rendered one.
                answer.setClass(id, "is-inherited", figures.inherited);
                answer.setClass(id, "has-conflict", figures.conflictFrom.has_value());
                for (std::string_view field : {"from", "to"}) {
                    const std::string& inherited =
                        field == "from" ? figures.inheritedFrom : figures.inheritedTo;
                    std::string input = id + "-" + std::string(field);
                    answer.setRegion(input + "-hint", escapeHtml(inherited));
                    // An empty inherited time removes the placeholder, while a non-empty one sets
                    // it, as timeField does at render time.
                    if (inherited.empty()) {
                        answer.removeAttribute(input, "placeholder");
                    } else {
                        answer.setAttribute(input, "placeholder", inherited);
                    }
                }
            }
        }
    }
}

} // namespace taktwerk
