// The printed form of the help: the chapter block "Berechnungsgrundlage" and the
// sections of the help catalogue named by PRINT_HELP_SECTION_TITLES, in that order,
// each framed as a bullet list and kept together on one page. The help catalogue
// owns the texts; the export only frames them with its header.
#pragma once

namespace taktwerk {

class HtmlBuilder;

// Appends the chapter block and the help's printed sections.
void renderHelpPrintSections(HtmlBuilder& html);

} // namespace taktwerk
