// Loading the two licence files for the info view. A load is started now and done
// right after the current answer (the page shows "wird geladen" meanwhile); its result
// reaches the page through the poll, redrawn when the licence topic is still shown.
// A file that loaded stays loaded; after a failure the error text is shown and the
// next drawing of the view by the user tries again.
#pragma once

#include <string_view>

namespace taktwerk {

class Controller;

inline constexpr std::string_view LICENSE_SUMMARY_ERROR_PREFIX =
    "Lizenzzusammenfassung konnte nicht geladen werden: ";
inline constexpr std::string_view LICENSE_REPORT_ERROR_PREFIX =
    "Lizenzinformationen konnten nicht geladen werden: ";

void loadThirdPartyLicenseSummary(Controller& controller);
// Loads the summary first when it is missing.
void loadThirdPartyLicenseReport(Controller& controller);
// Opens the licence list on its first page with every entry closed, and loads the report.
void showThirdPartyLicenseDetails(Controller& controller);

} // namespace taktwerk
