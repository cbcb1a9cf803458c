// The topic navigation of the help and the info view, and the chapter block below it: one button card per
// topic, in order, with the title in bold and the description below; the active topic is highlighted and
// announced as pressed. Choosing a card sends `action` with the topic's key as argument "topic".
#pragma once

#include "app/help/helpSection.h"

#include <string_view>
#include <vector>

namespace taktwerk {

class HtmlBuilder;

void renderTopicNav(HtmlBuilder& html, const std::vector<HelpTopic>& topics, std::string_view activeKey,
                    std::string_view action);

// The compact chapter block above a topic's sections: its title and description.
void renderTopicChapter(HtmlBuilder& html, const HelpTopic& topic);

// The catalogue sections a topic names, in the topic's order.
std::vector<HelpSection> topicSections(const HelpTopic& topic);

} // namespace taktwerk
