/*
 * Builds the topic navigation and the chapter heading of the help and info views into a builder
 * the caller passes in, and resolves a topic's section titles to catalogue sections. The render
 * functions open and close their own elements, so callers can place them inside markup they still
 * hold open.
 */
#include "app/views/topicNav.h"

#include "app/help/helpCatalogue.h"
#include "app/htmlBuilder.h"

namespace taktwerk {

void renderTopicNav(HtmlBuilder& html, const std::vector<HelpTopic>& topics, std::string_view activeKey,
                    std::string_view action) {
    html.open("nav", {{"class", "topic-nav"}, {"aria-label", "Themen"}});
    for (const HelpTopic& topic : topics) {
        // Keys are compared exactly, so an activeKey that matches no topic leaves every card
        // inactive and unpressed.
        const bool active = topic.key == activeKey;
        html.open("button", {{"type", "button"},
                             {"class", active ? "topic-card is-active" : "topic-card"},
                             {"data-action", std::string(action)},
                             {"data-topic", std::string(topic.key)},
                             {"aria-pressed", active ? "true" : "false"}});
        html.element("strong", {{"class", "topic-card-title"}}, topic.title);
        html.element("span", {{"class", "topic-card-description"}}, topic.description);
        html.close();
    }
    html.close();
}

void renderTopicChapter(HtmlBuilder& html, const HelpTopic& topic) {
    html.open("div", {{"class", "help-chapter"}});
    html.element("h3", {{"class", "help-chapter-title"}}, topic.title);
    html.element("p", {{"class", "help-chapter-description"}}, topic.description);
    html.close();
}

std::vector<HelpSection> topicSections(const HelpTopic& topic) {
    std::vector<HelpSection> sections;
    for (std::string_view title : topic.sections) {
        // Titles that the catalogue does not know are skipped, so the result can be shorter than
        // topic.sections.
        if (const HelpSection* section = helpSectionByTitle(title)) {
            sections.push_back(*section);
        }
    }
    return sections;
}

} // namespace taktwerk
