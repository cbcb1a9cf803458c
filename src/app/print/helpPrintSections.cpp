#include "app/print/helpPrintSections.h"

namespace taktwerk {

void renderHelpPrintSections(HtmlBuilder&) {}

} // namespace taktwerk
