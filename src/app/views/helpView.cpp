/*
 * Renders the help view into the helpContent region. renderHelpContent corrects the active help
 * tab and draws the top block with lead, search field and topic navigation. Below that it draws
 * either the search results or the chosen topic's chapter and sections. renderHelpSections sends
 * each section by its kind to a numbered workflow list, a grid of case cards or a bullet list, and
 * gives the heading ids in order. Search results use the same path with every case card open, and
 * the info view also calls renderHelpListSection.
 */
#include "app/views/helpView.h"

#include "app/controller.h"
#include "app/externalLink.h"
#include "app/help/helpCatalogue.h"
#include "app/help/helpSearch.h"
#include "app/htmlBuilder.h"
#include "app/viewState.h"
#include "app/views/topicNav.h"

#include <algorithm>

namespace taktwerk {

namespace {

constexpr std::string_view LEAD_TEXT =
    "Wähle aus, was du gerade tun oder verstehen möchtest. Die ausführliche "
    "Berechnungsgrundlage bleibt im PDF-Export vollständig enthalten.";
constexpr std::string_view SEARCH_PLACEHOLDER = "z. B. Krank, SbA, Urlaub, Passwort, iCal";

// The section's aria-labelledby names this id, so both must get the same headingId.
void sectionHeading(HtmlBuilder& html, const HelpSection& section, std::string_view headingId) {
    html.element("h4", {{"class", "help-section-title"}, {"id", std::string(headingId)}}, section.title);
}

// All cards of the section share one grid, and cards decides for every one of them whether its
// details element starts open.
void caseSection(HtmlBuilder& html, const HelpSection& section, std::string_view headingId, CaseCards cards) {
    html.open("section", {{"class", "help-section help-cases"}, {"aria-labelledby", std::string(headingId)}});
    sectionHeading(html, section, headingId);
    html.open("div", {{"class", "help-case-grid"}});
    for (const HelpCaseCard& card : section.cards) {
        renderHelpCaseCard(html, card, cards);
    }
    html.close();
    html.close();
}

// The input's value is the current search text, so a re-render keeps what was typed. Its id
// matches the label's for attribute, and data-action helpSearch sends input to the search handler.
void searchField(HtmlBuilder& html, std::string_view searchText) {
    html.open("div", {{"class", "help-search"}});
    html.element("label", {{"for", std::string(HELP_SEARCH_FIELD_ID)}}, "Hilfe durchsuchen");
    html.voidElement("input", {{"type", "search"},
                               {"id", std::string(HELP_SEARCH_FIELD_ID)},
                               {"value", std::string(searchText)},
                               {"placeholder", std::string(SEARCH_PLACEHOLDER)},
                               {"autocomplete", "off"},
                               {"spellcheck", "false"},
                               {"data-action", "helpSearch"}});
    html.close();
}

} // namespace

void renderHelpWorkflowSection(HtmlBuilder& html, const HelpSection& section, std::string_view headingId) {
    html.open("section",
              {{"class", "help-section help-workflow"}, {"aria-labelledby", std::string(headingId)}});
    sectionHeading(html, section, headingId);
    if (!section.intro.empty()) {
        html.element("p", {{"class", "help-section-intro"}}, section.intro);
    }
    // Search results show only some steps; each keeps its number in the workflow.
    const HelpSection* whole = helpSectionByTitle(section.title);
    html.open("ol", {{"class", "help-steps"}});
    for (const std::string& step : section.items) {
        std::string number;
        // Explicit numbers are looked up only when this section holds fewer or more steps than the
        // catalogue section of the same title, as a filtered search result does. For example, a
        // hit on steps 2 and 5 of a five-step workflow gives the values 2 and 5, not 1 and 2. A
        // repeated step text takes the number of its first occurrence, and a step that is not
        // found gets no number.
        if (whole != nullptr && whole->items.size() != section.items.size()) {
            auto at = std::find(whole->items.begin(), whole->items.end(), step);
            if (at != whole->items.end()) {
                number = std::to_string(at - whole->items.begin() + 1);
            }
        }
        html.element("li", {{"value", number, !number.empty()}}, step);
    }
    html.close();
    html.close();
}

void renderHelpCaseCard(HtmlBuilder& html, const HelpCaseCard& card, CaseCards state) {
    // The state only decides whether the card starts open; the summary title is always visible.
    html.open("details", {{"class", "help-case"}, flagAttribute("open", state == CaseCards::Expanded)});
    html.element("summary", {{"class", "help-case-title"}}, card.title);
    html.open("dl", {{"class", "help-case-body"}});
    // All four rows appear in this order, even when a text is empty. The pointers refer into card,
    // which outlives the loop.
    const std::pair<std::string_view, const std::string*> rows[] = {
        {"Wann?", &card.when},
        {"Was eintragen?", &card.entry},
        {"Wie wird gerechnet?", &card.calculation},
        {"Worauf achten?", &card.note},
    };
    for (const auto& [label, text] : rows) {
        html.open("div", {{"class", "help-case-row"}});
        html.element("dt", {}, label);
        html.element("dd", {}, *text);
        html.close();
    }
    html.close();
    html.close();
}

void renderHelpListSection(HtmlBuilder& html, const HelpSection& section, std::string_view headingId) {
    html.open("section", {{"class", "help-section help-list"}, {"aria-labelledby", std::string(headingId)}});
    sectionHeading(html, section, headingId);
    // Unlike workflow steps, list items are handed to appendTextWithLinks rather than written as
    // plain element text.
    html.open("ul", {{"class", "help-items"}});
    for (const std::string& item : section.items) {
        html.open("li");
        appendTextWithLinks(html, item);
        html.close();
    }
    html.close();
    html.close();
}

void renderHelpSections(HtmlBuilder& html, const std::vector<HelpSection>& sections, CaseCards cards) {
    // Ids count from 1 over all given sections, including Terms sections that draw nothing here.
    // The third section is therefore always helpSection-3.
    int number = 0;
    for (const HelpSection& section : sections) {
        const std::string headingId = "helpSection-" + std::to_string(++number);
        switch (section.kind) {
        case HelpSectionKind::Workflow:
            renderHelpWorkflowSection(html, section, headingId);
            break;
        case HelpSectionKind::Cases:
            caseSection(html, section, headingId, cards);
            break;
        case HelpSectionKind::List:
            renderHelpListSection(html, section, headingId);
            break;
        case HelpSectionKind::Terms:
            break; // shown by the info view only
        }
    }
}

void renderHelpSearchResults(HtmlBuilder& html, std::string_view searchText) {
    // helpSearchQuery turns the raw text into the query, but the heading repeats the text exactly
    // as typed.
    std::vector<HelpSection> found = searchHelpSections(helpSearchQuery(searchText));
    html.open("div", {{"class", "help-results-head"}, {"role", "status"}});
    html.element("h3", {{"class", "help-results-query"}}, "Suche: " + std::string(searchText));
    if (found.empty()) {
        html.element("p", {{"class", "help-no-hits"}}, HELP_NO_HITS_TEXT);
    } else {
        // The count is the number of matching sections, such as "2 passende Bereiche gefunden.".
        html.element("p", {{"class", "help-results-count"}},
                     std::to_string(found.size()) + " passende Bereiche gefunden.");
    }
    html.close();
    renderHelpSections(html, found, CaseCards::Expanded);
}

void renderHelpTopicNav(HtmlBuilder& html, std::string_view activeKey) {
    renderTopicNav(html, HELP_TOPICS, activeKey, "selectHelpTopic");
}

std::string renderHelpContent(ViewState& view) {
    // An unknown key gives the first topic. Writing its key back makes the view state agree with
    // what is drawn for later renders.
    const HelpTopic& topic = helpTopicByKey(view.activeHelpTab);
    view.activeHelpTab = std::string(topic.key);

    HtmlBuilder html;
    html.open("div", {{"class", "help-top"}});
    html.element("p", {{"class", "help-lead"}}, LEAD_TEXT);
    searchField(html, view.activeHelpSearch);
    renderHelpTopicNav(html, topic.key);
    html.close();

    html.open("div", {{"class", "help-body"}});
    // The choice uses the derived query rather than the raw text, so a field holding only white
    // space still shows the topic.
    if (!helpSearchQuery(view.activeHelpSearch).empty()) {
        renderHelpSearchResults(html, view.activeHelpSearch);
    } else {
        renderTopicChapter(html, topic);
        // Only the topic keyed "cases" opens its case cards; every other topic starts them
        // collapsed.
        renderHelpSections(html, topicSections(topic),
                           topic.key == "cases" ? CaseCards::Expanded : CaseCards::Collapsed);
    }
    html.close();
    return html.str();
}

void renderHelp(Controller& controller, Answer& answer) {
    answer.setRegion("helpContent", renderHelpContent(controller.viewState()));
}

} // namespace taktwerk
