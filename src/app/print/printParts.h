// The pieces the printed documents share: the header of the year, works-agreement,
// timetable and help documents, the grid of summary tiles, and the few value forms
// that only the documents use.
//
// Example: the header of the year document for Erika Muster with pupils "K1" and
// "K2", printed on 14 December 2026, reads "Jahresauswertung" / "Schuljahr 2026/2027"
// on the left and Name "Erika Muster", Bezeichnung / Pseudonym "K1, K2",
// Stand "14.12.2026" on the right.
#pragma once

#include "calculations/json.h"

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

class HtmlBuilder;

// "2026/2027" for the school year of the state.
std::string schoolYearLabel(const Json& state);

// "Schuljahr 2026/2027".
std::string schoolYearSubtitle(const Json& state);

// A date as date text; "-" for an empty or unreadable date.
std::string printDate(std::string_view isoDate);

// A stored number rounded to two decimals, written with a decimal point and no
// trailing zeros (27.5 -> "27.5", 30 -> "30"); empty, unreadable or non-finite
// values give "0".
std::string plainDecimal(const Json& value);

// The common header: title (and subtitle when not empty) on the left; "Name",
// "Bezeichnung / Pseudonym" and "Stand" of the current profile on the right; a dark
// rule below. `today` is the local ISO date.
void renderPrintHeader(HtmlBuilder& html, const Json& state, std::string_view title,
                       std::string_view subtitle, std::string_view today);

struct PrintTile {
    std::string label;
    std::string value;
};

// A grid of framed tiles, each a label above its value; kept on one page.
void renderPrintTiles(HtmlBuilder& html, const std::vector<PrintTile>& tiles);

} // namespace taktwerk
