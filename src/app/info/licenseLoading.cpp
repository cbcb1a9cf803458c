/*
 * Starts the loads of the two licence resources and resets the licence list. Each load sets its
 * loading flag at once and hands the read to a callback that runAfterAnswer queues. The callback
 * stores the parsed result or an error text, clears the flag and then calls redrawAfterLoad. The
 * stored result and the loading flag in LicenseViewState together keep the same load from being
 * queued twice, and a report load also requests the summary.
 */
#include "app/info/licenseLoading.h"

#include "app/controller.h"
#include "app/info/infoCatalogue.h"
#include "app/views/infoView.h"

#include <memory>

namespace taktwerk {

namespace {

constexpr std::string_view INFO_VIEW = "info";

// After a load: the view is drawn again when it still shows the licence topic, without
// starting another load (a failed one would otherwise be retried at once, again and
// again).
void redrawAfterLoad(Controller& controller) {
    ViewState& view = controller.viewState();
    // The content region is replaced only while the controller has state, is not locked and still
    // shows the licence topic; otherwise the stored result waits in the view state.
    if (controller.hasState() && !controller.isLocked() && view.activeView == INFO_VIEW &&
        view.activeInfoTab == OPEN_SOURCE_TOPIC) {
        controller.answer().setRegion("infoContent", renderInfoContent(view));
    }
}

} // namespace

void loadThirdPartyLicenseSummary(Controller& controller) {
    LicenseViewState& licenses = controller.viewState().licenses;
    // A failed load leaves summary empty and the flag false, so the next call starts it again.
    if (licenses.summary || licenses.summaryLoading) {
        return;
    }
    licenses.summaryLoading = true;
    // The error text is shared with the report load, so starting this load also clears a report
    // failure.
    licenses.error.clear();
    // The lambda captures the controller by reference, so the controller must outlive the queued
    // callback.
    controller.runAfterAnswer([&controller] {
        LicenseViewState& licenses = controller.viewState().licenses;
        Result<Json> read = readLicenseResource(controller.resources(), LICENSE_SUMMARY_RESOURCE);
        if (read) {
            licenses.summary = std::move(read).value();
        } else {
            licenses.error = std::string(LICENSE_SUMMARY_ERROR_PREFIX) + read.error();
        }
        // The flag is cleared after success and failure alike; only then can a failed load be
        // retried.
        licenses.summaryLoading = false;
        redrawAfterLoad(controller);
    });
}

void loadThirdPartyLicenseReport(Controller& controller) {
    LicenseViewState& licenses = controller.viewState().licenses;
    if (licenses.report || licenses.reportLoading) {
        return;
    }
    licenses.reportLoading = true;
    licenses.error.clear();
    // Returns at once when the summary is already present or pending, so requesting it here is
    // cheap.
    loadThirdPartyLicenseSummary(controller);
    controller.runAfterAnswer([&controller] {
        LicenseViewState& licenses = controller.viewState().licenses;
        Result<Json> read = readLicenseResource(controller.resources(), LICENSE_REPORT_RESOURCE);
        Result<std::vector<LicensePackage>> packages =
            read ? licensePackagesOf(read.value()) : Result<std::vector<LicensePackage>>(read.failure());
        if (packages) {
            licenses.report =
                std::make_shared<const std::vector<LicensePackage>>(std::move(packages).value());
        } else {
            licenses.error = std::string(LICENSE_REPORT_ERROR_PREFIX) + packages.error();
        }
        licenses.reportLoading = false;
        redrawAfterLoad(controller);
    });
}

void showThirdPartyLicenseDetails(Controller& controller) {
    LicenseViewState& licenses = controller.viewState().licenses;
    licenses.listOpen = true;
    licenses.page = 1;
    licenses.openEntry.clear();
    licenses.openTexts.clear();
    renderInfo(controller, controller.answer());
}

} // namespace taktwerk
