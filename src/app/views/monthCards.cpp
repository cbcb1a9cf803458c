// The day table in compact mode: one card per date with the day's figures, its
// kinds of day, one chip per entry and the quick-add controls.
#include "app/views/monthTable.h"
#include "app/views/quickAdd.h"
#include "calculations/dates.h"
#include "calculations/formatting.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"

namespace taktwerk {

namespace {

// Builds the card's heading: the formatted date with weekday and plan label on one side, and the
// actual hours with the plan difference on the other. The difference is passed with colouring on,
// unlike the wide table's date cells, which pass false.
void cardHead(HtmlBuilder& html, const MonthTableContext& context, std::string_view date) {
    html.open("div", {{"class", "card-head"}});
    html.open("div", {{"class", "card-day"}});
    html.element("strong", {}, formatDate(date));
    html.element("span", {}, weekdayLabel(date) + " · Plan " + context.month.planLabel(date));
    html.close();
    html.open("div", {{"class", "card-figures"}});
    html.element("span", {}, "Ist " + formatHours(context.month.actualHours(date)));
    planDifferenceFigure(html, context.month.planDifference(date), true);
    html.close();
    html.close();
}

// Tags follow a fixed order: weekend, holiday, vacation, warning. A date with none of them gets no
// tag container at all, and only the "Warnung" tag gets the extra warning class.
void cardTags(HtmlBuilder& html, const MonthTableContext& context, std::string_view date) {
    DayKind kind = context.month.dayKind(date);
    std::vector<std::string_view> tags;
    if (kind.weekend) {
        tags.push_back("Wochenende");
    }
    if (kind.holiday) {
        tags.push_back("Feiertag");
    }
    if (kind.vacation) {
        tags.push_back("Ferien");
    }
    if (context.warningDates.contains(date)) {
        tags.push_back("Warnung");
    }
    if (tags.empty()) {
        return;
    }
    html.open("div", {{"class", "card-tags"}});
    for (std::string_view tag : tags) {
        html.element("span", {{"class", tag == "Warnung" ? "tag tag-warning" : "tag"}}, tag);
    }
    html.close();
}

// Writes one chip per entry of the date, or a single muted "keine Einträge" chip when the list is
// empty. Hours come from the computed entry matched by the entry's id; without one the chip shows
// 0 hours.
void entryChips(HtmlBuilder& html, const MonthTableContext& context, std::string_view date) {
    const std::vector<const Json*>& entries = context.month.entriesOn(date);
    html.open("ul", {{"class", "entry-chips"}});
    if (entries.empty()) {
        html.element("li", {{"class", "entry-chip is-muted"}}, "keine Einträge");
    }
    for (const Json* entry : entries) {
        std::string_view kind = textMember(*entry, "assignment");
        std::string_view from = textMember(*entry, "from");
        std::string_view to = textMember(*entry, "to");
        const Json* computed = context.month.computedEntry(textMember(*entry, "id"));
        double hours = computed != nullptr ? finiteNumber(memberOf(*computed, "hours")) : 0.0;
        html.open("li", {{"class", "entry-chip"}});
        html.element("strong", {}, kind.empty() ? "ohne Zuordnung" : kind);
        html.text(" ");
        // A range is shown only when both times are filled. With just one of them set, the chip
        // still reads "ganzer Tag".
        html.text(!from.empty() && !to.empty() ? std::string(from) + "-" + std::string(to) : "ganzer Tag");
        html.text(" · " + formatHours(hours));
        html.close();
    }
    html.close();
}

} // namespace

// The card carries the same id from dateTargetId as the wide layout's block, so a jump to a date
// finds it in either layout. It gets the is-empty class when the date has no entries.
void writeCompactDayRow(HtmlBuilder& html, const MonthTableContext& context, std::string_view date) {
    bool hasEntries = context.month.hasEntries(date);
    html.open("div", {{"class", dayBlockClass(context, date, !hasEntries) + " day-card"},
                      {"id", dateTargetId(date)},
                      {"data-date", std::string(date)},
                      {"role", "group"},
                      {"aria-label", weekdayLabel(date) + " " + formatDate(date)}});
    cardHead(html, context, date);
    cardTags(html, context, date);
    entryChips(html, context, date);
    html.open("div", {{"class", "card-actions"}});
    quickAddControls(html, date, hasEntries, context.readOnly);
    // The details button follows the context's read-only flag like the quick-add controls, so a
    // read-only month shows it disabled.
    html.element("button",
                 {{"type", "button"},
                  {"data-action", "editDayDetails"},
                  {"data-date", std::string(date)},
                  flagAttribute("disabled", context.readOnly)},
                 "Details bearbeiten");
    html.close();
    html.close();
}

// Returns the markup of this one card only, without the day-slot wrapper that renderMonthTable
// puts around each date.
std::string renderCompactDayRow(const MonthTableContext& context, std::string_view date) {
    HtmlBuilder html;
    writeCompactDayRow(html, context, date);
    return html.str();
}

} // namespace taktwerk
