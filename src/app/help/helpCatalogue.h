// The help catalogue: every section in catalogue order, the five topics of the help
// view and the titles the printed document "Berechnungsgrundlage" prints.
//
// The catalogue is put together from groups of sections, each built in a file of its
// own: the guide (workflows, typical cases and the calculation basis, sections 1 to
// 19 of the catalogue) comes first; further groups are appended behind it in
// helpCatalogue.cpp.
#pragma once

#include "app/help/helpSection.h"

#include <array>
#include <string_view>
#include <vector>

namespace taktwerk {

// Every section, in catalogue order.
extern const std::vector<HelpSection> HELP_SECTIONS;

// The section with exactly this title, or nullptr.
const HelpSection* helpSectionByTitle(std::string_view title);

// The guide's sections: workflows, typical cases and the calculation basis.
std::vector<HelpSection> helpGuideSections();

// The help view's topics, in the order of the topic navigation.
extern const std::vector<HelpTopic> HELP_TOPICS;

// The topic with this key; an unknown key gives the first topic ("setup").
const HelpTopic& helpTopicByKey(std::string_view key);

// The sections of the printed help document, in print order.
inline constexpr std::array<std::string_view, 10> PRINT_HELP_SECTION_TITLES{
    "Zweck der App",
    "Quellen",
    "Grunddaten",
    "Stundenplan und Planzeit",
    "Monatsnachweis",
    "Pausenberechnung",
    "Betriebsvereinbarung Urlaub",
    "Betriebsvereinbarung Hinweise",
    "Zeugnistage und Schulkalender",
    "Bewusste Unterschiede zur Excel",
};

} // namespace taktwerk
