// The licence list of the info view ("Drittanbieter-Lizenzen"): the way back, the
// figures of the summary, the search field, the pager and one page of entries (25),
// each with its details and licence texts to open.
#pragma once

#include "app/info/licenseData.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace taktwerk {

class HtmlBuilder;
struct LicenseViewState;

inline constexpr std::string_view LICENSE_SEARCH_FIELD_ID = "licenseSearch";
inline constexpr std::string_view NO_LICENSE_MATCH_TEXT = "Keine Komponenten gefunden.";
inline constexpr std::string_view LICENSE_LOADING_TEXT = "Lizenzinformationen werden geladen.";

// An entry is known by its name, its version and its position in the filtered list.
std::string licenseEntryKey(const LicensePackage& package, std::size_t position);

void renderThirdPartyLicenseEntry(HtmlBuilder& html, const LicensePackage& package, std::string_view key,
                                  bool open, bool textsOpen);
void renderThirdPartyLicenseView(HtmlBuilder& html, const LicenseViewState& licenses);

} // namespace taktwerk
