#include "app/views/topicNav.h"

#include "app/htmlBuilder.h"

namespace taktwerk {

void renderTopicNav(HtmlBuilder& html, const std::vector<HelpTopic>& topics, std::string_view activeKey,
                    std::string_view action) {
    html.open("nav", {{"class", "topic-nav"}, {"aria-label", "Themen"}});
    for (const HelpTopic& topic : topics) {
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

} // namespace taktwerk
