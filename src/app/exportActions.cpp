// The export page's action: printExport builds the document of an export option
// into the print area (#printView), makes the area visible to assistive technology
// and asks the page to print it under the proposed PDF file name. Printing is never
// refused for open points; only a request without a known key is.
#include "app/actions.h"
#include "app/clock.h"
#include "app/controller.h"
#include "app/print/printDocuments.h"

namespace taktwerk {

void registerExportActions(ActionRegistry& registry) {
    registry.add("printExport", [](Controller& controller, const ActionRequest& request) -> Status {
        auto key = request.argument("key");
        if (!key) {
            return missingArgument("key");
        }
        std::optional<ExportDocument> document =
            buildExportDocument(controller.state(), *key, controller.viewState().activeMonth,
                                localIsoDate(controller.clock().now()));
        if (!document) {
            return Failure{"Unbekannter Export: " + printableName(*key) + "."};
        }
        Answer& answer = controller.answer();
        answer.setRegion("printView", std::move(document->html));
        answer.setAttribute("printView", "aria-hidden", "false");
        controller.addEffect(printEffect(std::move(document->fileName)));
        return {};
    });
}

} // namespace taktwerk
