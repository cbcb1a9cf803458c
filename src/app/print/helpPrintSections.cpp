/*
 * Writes the help's printed chapter: a heading block, then one section per title in
 * PRINT_HELP_SECTION_TITLES, in that order, with the catalogue's items as a bullet list.
 */
#include "app/print/helpPrintSections.h"

#include "app/help/helpCatalogue.h"
#include "app/htmlBuilder.h"

namespace taktwerk {

void renderHelpPrintSections(HtmlBuilder& html) {
    html.open("div", {{"class", "print-chapter"}});
    html.element("h2", {}, "Berechnungsgrundlage");
    html.element("p", {}, "Fachliche Quellen, Rechenlogik und dokumentierte Unterschiede zur Excel.");
    html.close();
    for (std::string_view title : PRINT_HELP_SECTION_TITLES) {
        const HelpSection* section = helpSectionByTitle(title);
        // A title the catalogue does not know is skipped, so no empty section is printed.
        if (section == nullptr) {
            continue;
        }
        html.open("section", {{"class", "print-section"}});
        html.element("h3", {}, section->title);
        html.open("ul");
        for (const std::string& item : section->items) {
            html.element("li", {}, item);
        }
        // The first close ends the list and the second ends the section.
        html.close();
        html.close();
    }
}

} // namespace taktwerk
