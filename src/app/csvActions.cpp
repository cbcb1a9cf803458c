// "Monat als CSV" and "Schuljahr als CSV" of the export page: the CSV text of the
// active month (its snapshot when closed) or of the school year's thirteen months,
// handed to the page as a download. Nothing is changed or saved.
#include "app/csvActions.h"

#include "app/actions.h"
#include "app/clock.h"
#include "app/controller.h"
#include "app/csv/spreadsheetCsv.h"

namespace taktwerk {

namespace {

constexpr const char* CSV_MIME_TYPE = "text/csv;charset=utf-8";

Status exportCsv(Controller& controller, const ActionRequest& request) {
    auto scope = request.argument("scope");
    if (!scope) {
        return missingArgument("scope");
    }
    if (*scope != "month" && *scope != "year") {
        return Failure{"Unbekannter Exportumfang: " + printableName(*scope) + "."};
    }
    const Json& state = controller.state();
    const std::string today = localIsoDate(controller.clock().now());
    std::string fileName;
    std::string text;
    if (*scope == "month") {
        const std::string& monthKey = controller.viewState().activeMonth;
        fileName = monthCsvFileName(state, monthKey);
        text = monthCsv(state, monthKey, today);
    } else {
        fileName = yearCsvFileName(state);
        text = yearCsv(state, today);
    }
    controller.addEffect(downloadEffect(fileName, CSV_MIME_TYPE, std::move(text)));
    controller.setStatus("CSV erstellt: " + fileName);
    return {};
}

} // namespace

void registerCsvActions(ActionRegistry& registry) {
    registry.add("exportCsv", exportCsv);
}

} // namespace taktwerk
