#include "app/settings/userDataReset.h"

#include "app/controller.h"
#include "app/session.h"
#include "security/recoverySecret.h"
#include "state/emptyUserState.h"

#include <optional>
#include <utility>

namespace taktwerk {

bool isResetConfirmation(std::string_view typed) {
    return normalizeRecoverySecret(std::optional<std::string_view>(typed)) == "loeschen";
}

void resetUserData(Controller& controller) {
    if (!controller.hasState()) {
        return;
    }
    controller.state() = createEmptyUserState(controller.state(), localIsoDate(controller.clock().now()));

    // The view state starts afresh, except what is no part of the data: the info
    // tab, the revision counter (caches compare against it, so it never goes back)
    // and the timers the controller may still cancel.
    ViewState& view = controller.viewState();
    ViewState fresh;
    fresh.activeView = "settings";
    fresh.activeInfoTab = std::move(view.activeInfoTab);
    fresh.licenses = std::move(view.licenses);
    fresh.dataRevision = view.dataRevision;
    fresh.warningRefreshTimer = view.warningRefreshTimer;
    fresh.deferredViewWorkTimer = view.deferredViewWorkTimer;
    view = std::move(fresh);

    controller.requestSave();
    if (Session* session = controller.session()) {
        session->flush();
    }
    controller.populateSelectors();
    controller.setStatus(RESET_DONE);
    controller.render();
    // The write finished before the message, so the message is what stays. The
    // confirmation of that write reaches the page through the poll, possibly before
    // this answer, and would replace the message: it is repeated once the answer
    // is out.
    controller.deferViewWork([&controller] { controller.setStatus(RESET_DONE); });
}

} // namespace taktwerk
