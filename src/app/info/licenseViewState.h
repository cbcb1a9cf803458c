// What the info view keeps of the licence files and the licence list while the program
// runs. A file that loaded is kept until the program ends; a failed load is tried again
// on the next drawing of the view.
#pragma once

#include "app/info/licenseData.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace taktwerk {

struct LicenseViewState {
    std::optional<Json> summary;
    // Shared, so that copies of the view state never copy the licence texts.
    std::shared_ptr<const std::vector<LicensePackage>> report;
    bool summaryLoading = false;
    bool reportLoading = false;
    std::string error;
    bool listOpen = false;
    std::string search;
    std::size_t page = 1;
    std::string openEntry; // the key of the entry whose details are open (licenseEntryKey)
    std::string openTexts; // the key of the entry whose licence texts are open
};

} // namespace taktwerk
