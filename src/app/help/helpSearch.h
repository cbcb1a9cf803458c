// The help view's full-text search. The query is the search text trimmed and
// lower-cased (Unicode, so "ÜBERNACHTUNG" finds "Übernachtung"); a text matches when
// its lower-cased form contains the query as plain text: no pattern characters, no
// markup, nothing is interpreted.
//
// Only the sections some help topic names are searched, in catalogue order, and each
// contributes its matching parts:
//   cases     the matching cards (a card matches when any of its five texts does)
//   workflow  the matching steps; all steps when none matches but title or intro do
//   list      the matching items; all items when none matches but the title does
// A section without a match is left out. Example: "sba" finds the two case cards that
// mention SbA and, of the workflow "Monat bearbeiten", only the step that does.
#pragma once

#include "app/help/helpSection.h"

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// The search text trimmed of Unicode white space and lower-cased; empty when the text
// holds only white space.
std::string helpSearchQuery(std::string_view searchText);

// True when `text`, lower-cased, contains `query` (a result of helpSearchQuery).
bool helpTextMatches(std::string_view text, std::string_view query);

// True when the section is named by a help topic.
bool isSearchableHelpSection(std::string_view title);

// The searchable sections that match `query`, each reduced to its matching parts;
// nothing for an empty query.
std::vector<HelpSection> searchHelpSections(std::string_view query);

} // namespace taktwerk
