// The two licence files shipped inside the program, read for the info view:
//   "/third-party-license-summary.json"  the counts of the components
//   "/third-party-licenses.json"         every component with its licence texts
// and the licence list's search and paging.
#pragma once

#include "calculations/json.h"
#include "security/result.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

inline constexpr std::string_view LICENSE_SUMMARY_RESOURCE = "/third-party-license-summary.json";
inline constexpr std::string_view LICENSE_REPORT_RESOURCE = "/third-party-licenses.json";

// Reads a file the program carries inside itself by its path ("/third-party-licenses.json");
// nothing when there is no such file. Provided by the shell that embeds the files.
using ResourceSource = std::function<std::optional<std::string_view>(std::string_view path)>;

// The figures of the summary file.
struct LicenseSummaryValues {
    long long runtimeCount = 0;
    long long buildCount = 0;
    long long devExcludedCount = 0;
    long long totalReleaseRelevantCount = 0;
    long long withLicense = 0;
    long long withLicenseOrNoticeFile = 0;
    long long unresolved = 0;
    std::vector<std::string> unresolvedPackages;
};

// The figures of a loaded summary file: its member "summary" when present, else its
// top level. Missing counts read as 0; the names of older files are accepted
// (packageCount, withLicenseExpression, withLicenseFile, unresolvedCount).
LicenseSummaryValues thirdPartyLicenseSummaryValues(const Json& summaryFile);

struct LicenseFile {
    std::string fileName;
    std::string text;
};

// One component of the report, in the order of the file.
struct LicensePackage {
    std::string name;
    std::string version;
    std::string releaseRole; // "build, runtime", "runtime" or "build"
    std::string license;     // SPDX expression
    std::string repository;  // empty when unknown
    std::string homepage;
    std::string source; // where the component was taken from
    std::string status; // "geklärt" or "UNGEKLÄRT"
    std::vector<LicenseFile> licenseFiles;
};

inline constexpr std::string_view UNRESOLVED_LICENSE_STATUS = "UNGEKLÄRT";

// Reads a resource as JSON; the failure names the reason ("Status 404" for a missing
// file, else why the text is not JSON).
Result<Json> readLicenseResource(const ResourceSource& resources, std::string_view path);

// The components of a loaded report; members that are missing or not texts read as
// empty. A report without a list of packages is refused.
Result<std::vector<LicensePackage>> licensePackagesOf(const Json& report);

// The positions (in `packages`) of the components whose name, version, licence or
// release role contains the search text (trimmed, compared lower-cased); every
// position for a blank search.
std::vector<std::size_t> filterLicensePackages(const std::vector<LicensePackage>& packages,
                                               std::string_view searchText);

// One page of a list of `count` entries.
struct LicenseListPage {
    std::size_t page = 1;      // limited to 1 ... pageCount
    std::size_t pageCount = 1; // at least 1
    std::size_t first = 0;     // index of the page's first entry
    std::size_t size = 0;      // entries on the page
};

LicenseListPage licenseListPage(std::size_t count, std::size_t requestedPage, std::size_t pageSize);

} // namespace taktwerk
