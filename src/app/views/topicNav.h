// The topic navigation of the help and the info view: one button card per topic, in
// order, with the title in bold and the description below; the active topic is
// highlighted and announced as pressed. Choosing a card sends `action` with the
// topic's key as argument "topic".
#pragma once

#include "app/help/helpSection.h"

#include <string_view>
#include <vector>

namespace taktwerk {

class HtmlBuilder;

void renderTopicNav(HtmlBuilder& html, const std::vector<HelpTopic>& topics, std::string_view activeKey,
                    std::string_view action);

} // namespace taktwerk
