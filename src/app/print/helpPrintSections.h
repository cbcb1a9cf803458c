// The printed form of the help: the chapter block and the sections of the help
// catalogue that the document "Berechnungsgrundlage" prints, in their order. The help
// view owns the catalogue and its texts; the export only frames them with its header.
#pragma once

namespace taktwerk {

class HtmlBuilder;

// Appends the help's printed sections (each framed and kept together on one page).
// Until the help catalogue is part of the application there is nothing to append.
void renderHelpPrintSections(HtmlBuilder& html);

} // namespace taktwerk
