// The help view ("Hilfe", heading "Anleitung und Berechnungsgrundlage"): a top block
// with a short lead, the search field "Hilfe durchsuchen" and the topic navigation;
// below it either the active topic (a chapter block, then the topic's sections) or,
// while the search text holds more than white space, the search results.
//
// Workflows are numbered lists, typical cases expandable cards (details/summary) with
// "Wann?", "Was eintragen?", "Wie wird gerechnet?" and "Worauf achten?", list
// sections bullet lists. Every text reaches the page through the escaping builder, so
// a search for "<b>" shows "<b>" literally.
#pragma once

#include "app/help/helpSection.h"

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

class Controller;
class Answer;
class HtmlBuilder;
struct ViewState;

enum class CaseCards { Expanded, Collapsed };

void renderHelpWorkflowSection(HtmlBuilder& html, const HelpSection& section, std::string_view headingId);
void renderHelpCaseCard(HtmlBuilder& html, const HelpCaseCard& card, CaseCards state);
void renderHelpListSection(HtmlBuilder& html, const HelpSection& section, std::string_view headingId);

// The sections in the given order, each by its kind.
void renderHelpSections(HtmlBuilder& html, const std::vector<HelpSection>& sections, CaseCards cards);

// "Suche: " and the text as typed, the number of sections found, then the sections
// with every case card expanded; the no-hit text when nothing matches.
void renderHelpSearchResults(HtmlBuilder& html, std::string_view searchText);

// The topic navigation of the help topics with the active topic highlighted.
void renderHelpTopicNav(HtmlBuilder& html, std::string_view activeKey);

// The inner HTML of #helpContent. An unknown activeHelpTab becomes the first topic.
std::string renderHelpContent(ViewState& view);

// Renders the view.
void renderHelp(Controller& controller, Answer& answer);

inline constexpr std::string_view HELP_SEARCH_FIELD_ID = "helpSearch";
inline constexpr std::string_view HELP_NO_HITS_TEXT =
    "Keine Treffer. Probiere einen anderen Begriff, zum Beispiel Krank, Urlaub, SbA, Passwort, iCal oder "
    "Klassenfahrt.";

} // namespace taktwerk
