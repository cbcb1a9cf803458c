// The storage panel's backup actions and the password dialog of the import.
#include "app/actions.h"
#include "app/backupImport.h"
#include "app/controller.h"
#include "security/secretBytes.h"

namespace taktwerk {

void registerBackupActions(ActionRegistry& registry) {
    registry.add("exportJson", [](Controller& controller, const ActionRequest&) -> Status {
        exportBackupFile(controller);
        return {};
    });
    registry.add("importJson", [](Controller& controller, const ActionRequest& request) -> Status {
        importBackupFile(controller, request);
        return {};
    });
    // A missing or non-string password becomes the empty text and is still submitted; only
    // "fields" that is not an object is refused.
    registry.add("passwordDialogSubmit", [](Controller& controller, const ActionRequest& request) -> Status {
        if (!request.fields.is_object()) {
            return missingArgument("fields");
        }
        auto field = request.fields.find("password");
        std::string password =
            field != request.fields.end() && field->is_string() ? field->get<std::string>() : "";
        submitBackupPassword(controller, password);
        // The local copy of the typed password is wiped once the submit has used it.
        wipeText(password);
        return {};
    });
    registry.add("passwordDialogCancel", [](Controller& controller, const ActionRequest&) -> Status {
        // Cancelling also closes the dialog when no import was pending.
        cancelBackupPassword(controller);
        return {};
    });
}

} // namespace taktwerk
