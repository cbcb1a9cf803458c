// The info view's part of the help catalogue: the sections "Über Taktwerk",
// "Nutzungsbedingungen", "Datenschutzhinweise", "Impressum / Anbieterinformationen",
// "Support" and "Open-Source-Lizenzen" (appended to the catalogue behind the guide),
// the nine parts of the terms of use and the seven topics of the info view.
#pragma once

#include "app/help/helpSection.h"

#include <string_view>
#include <vector>

namespace taktwerk {

// The info sections in catalogue order.
std::vector<HelpSection> infoCatalogueSections();

// The nine parts of the terms of use, as the catalogue's section "Nutzungsbedingungen"
// holds them.
extern const std::vector<HelpTermsPart>& TERMS_OF_USE_SECTIONS;

// The info view's topics, in the order of its topic navigation.
extern const std::vector<HelpTopic> INFO_TOPICS;

// The topic with this key; an unknown key gives the first topic ("about").
const HelpTopic& infoTopicByKey(std::string_view key);

// The key of the topic that shows the licence figures and opens the licence list.
inline constexpr std::string_view OPEN_SOURCE_TOPIC = "open-source";

// The titles of the two sections the info view draws in their own way.
inline constexpr std::string_view TERMS_SECTION_TITLE = "Nutzungsbedingungen";
inline constexpr std::string_view OPEN_SOURCE_SECTION_TITLE = "Open-Source-Lizenzen";

} // namespace taktwerk
