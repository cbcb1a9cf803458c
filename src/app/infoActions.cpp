// The info view's actions. selectInfoTopic (argument topic, a key of INFO_TOPICS)
// shows that topic and closes the licence list. The licence list: showLicenses opens
// it, closeLicenses returns to the topic, licenseSearch (the field's value) filters it
// from page 1, licensePage (argument direction "previous" or "next") turns a page,
// toggleLicenseEntry and toggleLicenseTexts (argument entry, the entry's key) open and
// close an entry's details and its licence texts. Turning a page or searching closes
// the open entry.
#include "app/actions.h"
#include "app/controller.h"
#include "app/info/infoCatalogue.h"
#include "app/info/legalTexts.h"
#include "app/info/licenseLoading.h"
#include "app/views/infoView.h"

#include <algorithm>

namespace taktwerk {

namespace {

void closeEntries(LicenseViewState& licenses) {
    licenses.openEntry.clear();
    licenses.openTexts.clear();
}

// Draws the whole info view into the current answer; every action changes its state before calling
// this, and refusals return before any change.
Status redraw(Controller& controller) {
    renderInfo(controller, controller.answer());
    return {};
}

} // namespace

// Each action checks its arguments first and returns a Failure without touching the view state, so
// a refused request leaves the page as it was.
void registerInfoActions(ActionRegistry& registry) {
    registry.add("selectInfoTopic", [](Controller& controller, const ActionRequest& request) -> Status {
        auto key = request.argument("topic");
        if (!key) {
            return missingArgument("topic");
        }
        // The key must equal a key of INFO_TOPICS; an unknown key is refused with its printable
        // form and never becomes the active tab.
        if (std::none_of(INFO_TOPICS.begin(), INFO_TOPICS.end(),
                         [&key](const HelpTopic& topic) { return topic.key == *key; })) {
            return Failure{"Unbekanntes Thema: " + printableName(*key) + "."};
        }
        ViewState& view = controller.viewState();
        view.activeInfoTab = *key;
        // Choosing any topic, the licence topic included, closes the licence list.
        view.licenses.listOpen = false;
        return redraw(controller);
    });
    registry.add("showLicenses", [](Controller& controller, const ActionRequest&) -> Status {
        // showThirdPartyLicenseDetails draws the info view itself, so this action does not call
        // redraw.
        controller.viewState().activeInfoTab = std::string(OPEN_SOURCE_TOPIC);
        showThirdPartyLicenseDetails(controller);
        return {};
    });
    registry.add("closeLicenses", [](Controller& controller, const ActionRequest&) -> Status {
        LicenseViewState& licenses = controller.viewState().licenses;
        licenses.listOpen = false;
        closeEntries(licenses);
        return redraw(controller);
    });
    registry.add("licenseSearch", [](Controller& controller, const ActionRequest& request) -> Status {
        auto text = request.textValue();
        if (!text) {
            return missingArgument("value");
        }
        LicenseViewState& licenses = controller.viewState().licenses;
        licenses.search = std::move(*text);
        // A new search changes the number of matches, so the list starts again on page 1.
        licenses.page = 1;
        closeEntries(licenses);
        return redraw(controller);
    });
    registry.add("licensePage", [](Controller& controller, const ActionRequest& request) -> Status {
        auto direction = request.argument("direction");
        if (!direction) {
            return missingArgument("direction");
        }
        if (*direction != "previous" && *direction != "next") {
            return Failure{"Unbekannte Blätterrichtung: " + printableName(*direction) + "."};
        }
        LicenseViewState& licenses = controller.viewState().licenses;
        // Without a loaded report the count of matches is 0, and the page is worked out against
        // that.
        const std::size_t matches =
            licenses.report ? filterLicensePackages(*licenses.report, licenses.search).size() : 0;
        const LicenseListPage current =
            licenseListPage(matches, licenses.page, THIRD_PARTY_LICENSE_PAGE_SIZE);
        // The step starts from the page licenseListPage returns, not from the stored number. The
        // result for the wanted page is stored, so a step past either end is bounded by that
        // function.
        const std::size_t wanted = *direction == "next" ? current.page + 1 : current.page - 1;
        licenses.page = licenseListPage(matches, wanted, THIRD_PARTY_LICENSE_PAGE_SIZE).page;
        closeEntries(licenses);
        return redraw(controller);
    });
    registry.add("toggleLicenseEntry", [](Controller& controller, const ActionRequest& request) -> Status {
        auto entry = request.argument("entry");
        if (!entry) {
            return missingArgument("entry");
        }
        LicenseViewState& licenses = controller.viewState().licenses;
        // Read before closeEntries clears it. Clicking the open entry closes it; clicking another
        // one closes the old entry with its texts and opens the new one, so at most one entry is
        // open.
        const bool wasOpen = licenses.openEntry == *entry;
        closeEntries(licenses);
        if (!wasOpen) {
            licenses.openEntry = *entry;
        }
        return redraw(controller);
    });
    registry.add("toggleLicenseTexts", [](Controller& controller, const ActionRequest& request) -> Status {
        auto entry = request.argument("entry");
        if (!entry) {
            return missingArgument("entry");
        }
        LicenseViewState& licenses = controller.viewState().licenses;
        // Texts toggle only for the entry whose details are open; a request for another entry
        // changes nothing but still redraws.
        if (licenses.openEntry == *entry) {
            licenses.openTexts = licenses.openTexts == *entry ? std::string() : *entry;
        }
        return redraw(controller);
    });
}

} // namespace taktwerk
