/*
 * Shared pieces of the printed documents: the school-year label, print formatting of dates and
 * numbers, the common header with name, pseudonym and date, and the tile row. All markup goes into
 * the caller's HtmlBuilder, and each element these functions open is closed before they return.
 */
#include "app/print/printParts.h"

#include "app/htmlBuilder.h"
#include "app/settings/studentEditing.h"
#include "calculations/dates.h"
#include "calculations/formatting.h"
#include "calculations/numbers.h"
#include "calculations/recordAccess.h"
#include "calculations/textTrim.h"
#include "state/valueReaders.h"

#include <array>
#include <cmath>
#include <utility>

namespace taktwerk {

namespace {

// First and last name of the current profile joined by a blank; "-" when both are empty.
std::string profileName(const Json& state) {
    const Json& profile = memberOf(state, "profile");
    std::string name;
    // Each part is trimmed and empty parts are skipped, so a first name " A " with an empty last
    // name yields "A" with no stray blank.
    for (std::string_view part : {trimWhiteSpace(textMember(profile, "firstName")),
                                  trimWhiteSpace(textMember(profile, "lastName"))}) {
        if (part.empty()) {
            continue;
        }
        if (!name.empty()) {
            name += ' ';
        }
        name += part;
    }
    return name.empty() ? "-" : name;
}

} // namespace

std::string schoolYearLabel(const Json& state) {
    // A start year of 2026 gives "2026/2027".
    int start = schoolYearStartOf(state);
    return std::to_string(start) + "/" + std::to_string(start + 1);
}

std::string schoolYearSubtitle(const Json& state) {
    return "Schuljahr " + schoolYearLabel(state);
}

std::string printDate(std::string_view isoDate) {
    // An empty or invalid date prints "-" instead of being formatted.
    return isValidIsoDate(isoDate) ? formatDate(isoDate) : "-";
}

std::string plainDecimal(const Json& value) {
    std::optional<double> number = readNumber(value);
    // A missing or non-numeric value, NaN or infinity prints "0".
    if (!number || !std::isfinite(*number)) {
        return "0";
    }
    // Rounded to two decimals (a difference such as 30 - 27.3 is not exactly 2.7),
    // then the shortest text that reads back as that number: 27.5, 30, 2.7.
    return numberJson(round2(*number)).dump();
}

void renderPrintHeader(HtmlBuilder& html, const Json& state, std::string_view title,
                       std::string_view subtitle, std::string_view today) {
    // The student name is trimmed; an empty result prints "-" like the other facts.
    std::string students = trimText(studentDisplayName(state));
    const std::array<std::pair<std::string_view, std::string>, 3> facts{{
        {"Name", profileName(state)},
        {"Bezeichnung / Pseudonym", students.empty() ? "-" : students},
        {"Stand", formatDate(today)},
    }};
    html.open("header", {{"class", "print-header"}});
    html.open("div", {{"class", "print-title"}});
    html.element("h1", {}, title);
    // An empty subtitle leaves out its paragraph entirely.
    if (!subtitle.empty()) {
        html.element("p", {{"class", "print-subtitle"}}, subtitle);
    }
    html.close();
    html.open("dl", {{"class", "print-facts"}});
    for (const auto& [label, value] : facts) {
        html.open("div");
        html.element("dt", {}, label);
        html.element("dd", {}, value);
        html.close();
    }
    html.close();
    html.close();
}

void renderPrintTiles(HtmlBuilder& html, const std::vector<PrintTile>& tiles) {
    html.open("div", {{"class", "print-tiles"}});
    for (const PrintTile& tile : tiles) {
        html.open("div", {{"class", "print-tile"}});
        html.element("span", {{"class", "print-tile-label"}}, tile.label);
        html.element("strong", {{"class", "print-tile-value"}}, tile.value);
        html.close();
    }
    html.close();
}

} // namespace taktwerk
