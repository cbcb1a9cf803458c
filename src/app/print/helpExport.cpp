// "Anleitung und Berechnungsgrundlage": the print header of the school year, then
// the help's printed sections.
#include "app/htmlBuilder.h"
#include "app/print/helpPrintSections.h"
#include "app/print/printDocuments.h"
#include "app/print/printParts.h"

namespace taktwerk {

std::string renderHelpExport(const Json& state, std::string_view today) {
    HtmlBuilder html;
    html.open("div", {{"class", "print-doc print-help"}});
    renderPrintHeader(html, state, "Anleitung und Berechnungsgrundlage", schoolYearSubtitle(state), today);
    renderHelpPrintSections(html);
    return html.str();
}

} // namespace taktwerk
