/*
 * Renders the warnings page into two regions of an Answer: the summary text for the panel head,
 * then the page body. renderWarningsPage builds the body in this order: completion banner, notice
 * introduction, count badges, filter bar, filtered cards and the panel of notices marked as seen.
 * The card buttons carry a data-action plus the notice id, view, month key and date or
 * acknowledgement key that the controller reads back.
 */
#include "app/views/warningsView.h"

#include "app/htmlBuilder.h"
#include "app/navigation.h"
#include "calculations/formatting.h"

#include <array>
#include <string_view>
#include <vector>

namespace taktwerk {

namespace {

struct FilterButton {
    std::string_view filter;
    std::string_view label;
};

// The tab order of the filter bar. filterWarningItems compares against these values: "config"
// selects by configuration area, "all" passes every item, and the others must equal an item's
// severity.
constexpr std::array<FilterButton, 5> FILTERS{{
    {"all", "Alle"},
    {"error", "Fehler"},
    {"warning", "Warnungen"},
    {"notice", "Hinweise"},
    {"config", "Einrichtung"},
}};

void completionBanner(HtmlBuilder& html) {
    html.open("div", {{"class", "notice-complete"}, {"role", "status"}});
    html.element("p", {}, "✓ Alle wichtigen Anwendungshinweise wurden als gesehen markiert.");
    html.element("button",
                 {{"type", "button"}, {"class", "primary"}, {"data-action", "leaveNoticeCompletion"}},
                 "Zur Übersicht");
    html.close();
}

void noticeIntroduction(HtmlBuilder& html, std::size_t openNotices) {
    html.open("section", {{"class", "notice-intro"}});
    html.element("h3", {}, "Wichtige Hinweise");
    html.element("p", {},
                 "Bitte lesen Sie diese Hinweise einmal durch und markieren Sie sie als gesehen. " +
                     std::to_string(openNotices) +
                     (openNotices == 1 ? " Hinweis offen." : " Hinweise offen."));
    html.close();
}

void countBadges(HtmlBuilder& html, const WarningCounts& counts) {
    html.open("div", {{"class", "warning-counts"}});
    auto badge = [&](int count, std::string_view severity, std::string_view label) {
        html.open("span", {{"class", "warning-count"}});
        html.element("span", {{"class", "count-badge severity-" + std::string(severity)}},
                     std::to_string(count));
        html.text(" ").text(label);
        html.close();
    };
    badge(counts.errors, "error", "Fehler");
    badge(counts.warnings, "warning", "Warnungen");
    badge(counts.notices, "notice", "Hinweise");
    html.close();
}

void filterBar(HtmlBuilder& html, std::string_view activeFilter) {
    html.open("div",
              {{"class", "warning-filters"}, {"role", "tablist"}, {"aria-label", "Warnungen filtern"}});
    for (const FilterButton& button : FILTERS) {
        // An unknown filter string leaves every tab unselected.
        bool active = button.filter == activeFilter;
        html.element("button",
                     {{"type", "button"},
                      {"role", "tab"},
                      {"class", active ? "filter-button is-active" : "filter-button"},
                      {"aria-selected", active ? "true" : "false"},
                      {"data-action", "setWarningFilter"},
                      {"data-filter", std::string(button.filter)}},
                     button.label);
    }
    html.close();
}

std::string cardTitle(const WarningItem& item) {
    // A system notice keeps its own title. Other items are titled by severity, and works-agreement
    // items are named as such unless they are errors. Any severity other than "error" or "notice"
    // falls through to the warning titles, e.g. "warning" with isBv gives "Betriebsvereinbarung".
    if (!item.systemNoticeId.empty()) {
        return item.systemNoticeTitle;
    }
    if (item.severity == "error") {
        return "Fehler";
    }
    if (item.severity == "notice") {
        return item.isBv ? "Hinweis · Betriebsvereinbarung" : "Hinweis";
    }
    return item.isBv ? "Betriebsvereinbarung" : "Warnung";
}

std::string cardMeta(const WarningItem& item) {
    // Without a date only the month label shows; with one, the label and formatDate's rendering
    // are joined by " · ".
    return item.date.empty() ? item.monthLabel : item.monthLabel + " · " + formatDate(item.date);
}

void actionButton(HtmlBuilder& html, std::vector<HtmlAttribute> attributes, std::string_view label) {
    // The "type" attribute is put first so that none of these buttons acts as a form submit
    // button.
    attributes.insert(attributes.begin(), {"type", "button"});
    html.element("button", attributes, label);
}

// "öffnen" for configuration and month items, "eintragen" for missing works-agreement
// leave, "gesehen" for a notice that can be confirmed.
void itemActions(HtmlBuilder& html, const WarningItem& item) {
    html.open("div", {{"class", "warning-card-actions"}});
    // The primary action depends on the item's kind. System notices are confirmed, items with a
    // target view switch to it, and every other item opens its month. The date attribute is passed
    // with a flag that is set only when the item has a date.
    if (!item.systemNoticeId.empty()) {
        actionButton(html,
                     {{"class", "primary"},
                      {"data-action", "acknowledgeSystemNotice"},
                      {"data-notice-id", item.systemNoticeId}},
                     "Gesehen");
    } else if (!item.targetView.empty()) {
        actionButton(html, {{"data-action", "switchView"}, {"data-view", item.targetView}}, "öffnen");
    } else {
        actionButton(html,
                     {{"data-action", "openMonth"},
                      {"data-month-key", item.monthKey},
                      {"data-date", item.date, !item.date.empty()}},
                     "öffnen");
    }
    // The works-agreement leave button depends only on this phrase in the warning text, so it is
    // added next to whichever primary action was chosen.
    if (item.warning.find("nach Betriebsvereinbarung erwartet") != std::string::npos) {
        actionButton(html, {{"data-action", "applyBvVacation"}}, "eintragen");
    }
    // Only items that were given an acknowledgement key can be marked as seen. A system notice is
    // confirmed through its own button above.
    if (!item.acknowledgementKey.empty()) {
        actionButton(html, {{"data-action", "acknowledgeWarning"}, {"data-key", item.acknowledgementKey}},
                     "gesehen");
    }
    html.close();
}

void card(HtmlBuilder& html, const WarningItem& item) {
    // The severity becomes part of the class, e.g. "warning-card severity-error".
    html.open("article", {{"class", "warning-card severity-" + item.severity}, {"data-item-id", item.id}});
    html.open("header", {{"class", "warning-card-head"}});
    html.element("strong", {{"class", "warning-card-title"}}, cardTitle(item));
    html.element("span", {{"class", "warning-card-meta"}}, cardMeta(item));
    html.close();
    // A system notice shows each stored line as its own paragraph; other items show only their
    // compact text.
    if (!item.systemNoticeId.empty()) {
        for (const std::string& line : item.systemNoticeText) {
            html.element("p", {}, line);
        }
    } else {
        html.element("p", {}, item.compact);
    }
    itemActions(html, item);
    html.close();
}

// The notices marked as seen, in a panel closed at first; each can be shown again.
void seenNotices(HtmlBuilder& html, const std::vector<WarningItem>& acknowledged, bool open) {
    // The panel's open state follows the seenOpen flag, and data-action lets the controller see
    // the panel being toggled.
    html.open("details", {{"class", "seen-notices collapsible"},
                          {"data-action", "warningsSeenPanel"},
                          flagAttribute("open", open)});
    html.element("summary", {},
                 "Als gesehen markierte Hinweise (" + std::to_string(acknowledged.size()) + ")");
    html.open("ul", {{"class", "seen-list"}});
    for (const WarningItem& item : acknowledged) {
        html.open("li", {{"class", "seen-item"}});
        html.element("span", {{"class", "warning-card-meta"}}, cardMeta(item));
        html.element("span", {{"class", "seen-text"}}, item.compact);
        actionButton(html, {{"data-action", "unacknowledgeWarning"}, {"data-key", item.acknowledgementKey}},
                     "wieder anzeigen");
        html.close();
    }
    html.close();
    html.close();
}

} // namespace

std::string warningsPageSummary(const std::vector<WarningItem>& items) {
    if (items.empty()) {
        return "Alles OK";
    }
    WarningCounts counts = countWarningItems(items);
    return std::to_string(counts.errors) + " Fehler · " + std::to_string(counts.warnings) + " Warnungen · " +
           std::to_string(counts.notices) + " Hinweise";
}

void renderWarningsPage(const std::vector<WarningItem>& items, const std::vector<WarningItem>& acknowledged,
                        const WarningsPageState& state, Answer& answer) {
    answer.setRegion("warningsPageSummary", HtmlBuilder().text(warningsPageSummary(items)).str());

    HtmlBuilder html;
    // The banner comes before everything else, so it shows even when no open items remain.
    if (state.completionPending) {
        completionBanner(html);
    }
    if (items.empty()) {
        // While the banner shows, the empty-state sentence is left out, so the page holds only the
        // banner.
        if (!state.completionPending) {
            html.element("p", {{"class", "empty-state"}},
                         "Keine offenen Warnungen, Hinweise oder Fehler im ausgewählten Schuljahr.");
        }
        answer.setRegion("warningsPage", html.str());
        return;
    }
    std::size_t openNotices = 0;
    for (const WarningItem& item : items) {
        // Only system notices count toward the introduction, e.g. two notices among five items
        // give "2 Hinweise offen."
        openNotices += item.systemNoticeId.empty() ? 0 : 1;
    }
    if (openNotices > 0) {
        noticeIntroduction(html, openNotices);
    }
    // Badges count all items, not just the filtered ones, so they stay the same when the filter
    // changes.
    countBadges(html, countWarningItems(items));
    filterBar(html, state.filter);
    std::vector<const WarningItem*> shown = filterWarningItems(items, state.filter);
    html.open("div", {{"class", "warning-list"}});
    if (shown.empty()) {
        html.element("p", {{"class", "empty-state"}}, "Für diesen Filter gibt es keine offenen Punkte.");
    }
    for (const WarningItem* item : shown) {
        card(html, *item);
    }
    html.close();
    if (!acknowledged.empty() && (state.filter == "all" || state.filter == "notice")) {
        seenNotices(html, acknowledged, state.seenOpen);
    }
    answer.setRegion("warningsPage", html.str());
}

} // namespace taktwerk
