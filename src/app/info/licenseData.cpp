/*
 * Turns the two embedded licence files into plain values for the info view: readLicenseResource
 * fetches a resource through the supplied callback and parses it as JSON without exceptions,
 * thirdPartyLicenseSummaryValues and licensePackagesOf pick the known members out of the parsed
 * documents, and filterLicensePackages and licenseListPage narrow the package list to the search
 * hits and then to one page of them. Members of the wrong type are skipped rather than refused;
 * only a report without a packages array fails.
 */
#include "app/info/licenseData.h"

#include "app/help/helpSearch.h"
#include "state/jsonErrorText.h"

#include <algorithm>
#include <initializer_list>

namespace taktwerk {

namespace {

// The first of `names` that holds a number, as a whole count; 0 when none does.
long long countOf(const Json& values, std::initializer_list<const char*> names) {
    // Names are tried in order, so the current name wins over the older one; a number that is
    // negative or at least 1e15 is skipped like a missing one and the next name is tried.
    // Fractions are cut off, so 3.9 reads as 3.
    for (const char* name : names) {
        auto member = values.find(name);
        if (member != values.end() && member->is_number()) {
            const double value = member->get<double>();
            if (value >= 0 && value < 1e15) {
                return static_cast<long long>(value);
            }
        }
    }
    return 0;
}

std::string textOf(const Json& record, const char* name) {
    auto member = record.find(name);
    return member != record.end() && member->is_string() ? member->get<std::string>() : std::string();
}

} // namespace

LicenseSummaryValues thirdPartyLicenseSummaryValues(const Json& summaryFile) {
    LicenseSummaryValues values;
    if (!summaryFile.is_object()) {
        return values;
    }
    auto nested = summaryFile.find("summary");
    // A "summary" member that is not an object is ignored, and the counts are then read from the
    // top level.
    const Json& source = nested != summaryFile.end() && nested->is_object() ? *nested : summaryFile;
    values.runtimeCount = countOf(source, {"runtimeCount", "packageCount"});
    values.buildCount = countOf(source, {"buildCount"});
    values.devExcludedCount = countOf(source, {"devExcludedCount"});
    // packageCount serves both runtimeCount and totalReleaseRelevantCount when the newer names are
    // absent.
    values.totalReleaseRelevantCount = countOf(source, {"totalReleaseRelevantCount", "packageCount"});
    values.withLicense = countOf(source, {"withLicense", "withLicenseExpression"});
    values.withLicenseOrNoticeFile = countOf(source, {"withLicenseOrNoticeFile", "withLicenseFile"});
    values.unresolved = countOf(source, {"unresolved", "unresolvedCount"});
    auto names = source.find("unresolvedPackages");
    if (names != source.end() && names->is_array()) {
        for (const Json& name : *names) {
            if (name.is_string()) {
                values.unresolvedPackages.push_back(name.get<std::string>());
            }
        }
    }
    return values;
}

Result<Json> readLicenseResource(const ResourceSource& resources, std::string_view path) {
    // An empty callback is treated like a path it does not know: both give the "Status 404"
    // failure.
    std::optional<std::string_view> text = resources ? resources(path) : std::nullopt;
    if (!text) {
        return Failure{"Status 404"};
    }
    // The third argument false makes parse return a discarded value instead of throwing on invalid
    // text.
    Json parsed = Json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        return Failure{jsonErrorDescription(*text)};
    }
    return parsed;
}

Result<std::vector<LicensePackage>> licensePackagesOf(const Json& report) {
    auto list = report.is_object() ? report.find("packages") : report.end();
    if (!report.is_object() || list == report.end() || !list->is_array()) {
        return Failure{"Die Datei enthält keine Liste der Komponenten."};
    }
    std::vector<LicensePackage> packages;
    packages.reserve(list->size());
    for (const Json& record : *list) {
        // Entries that are not objects are dropped, so the result can be shorter than the file's
        // list.
        if (!record.is_object()) {
            continue;
        }
        LicensePackage package{
            textOf(record, "name"),    textOf(record, "version"),    textOf(record, "releaseRole"),
            textOf(record, "license"), textOf(record, "repository"), textOf(record, "homepage"),
            textOf(record, "source"),  textOf(record, "status"),     {}};
        auto files = record.find("licenseFiles");
        if (files != record.end() && files->is_array()) {
            for (const Json& file : *files) {
                if (file.is_object()) {
                    package.licenseFiles.push_back({textOf(file, "fileName"), textOf(file, "text")});
                }
            }
        }
        packages.push_back(std::move(package));
    }
    return packages;
}

std::vector<std::size_t> filterLicensePackages(const std::vector<LicensePackage>& packages,
                                               std::string_view searchText) {
    // Normalized once before the loop; an empty query keeps every index.
    const std::string query = helpSearchQuery(searchText);
    std::vector<std::size_t> positions;
    for (std::size_t index = 0; index < packages.size(); ++index) {
        const LicensePackage& package = packages[index];
        if (query.empty() || helpTextMatches(package.name, query) ||
            helpTextMatches(package.version, query) || helpTextMatches(package.license, query) ||
            helpTextMatches(package.releaseRole, query)) {
            positions.push_back(index);
        }
    }
    return positions;
}

LicenseListPage licenseListPage(std::size_t count, std::size_t requestedPage, std::size_t pageSize) {
    LicenseListPage page;
    // A page size of 0 is treated as 1, which keeps the division below defined.
    pageSize = std::max<std::size_t>(pageSize, 1);
    // Rounds up: 51 entries at 25 per page give 3 pages, and no entries still give 1 page.
    page.pageCount = std::max<std::size_t>(1, (count + pageSize - 1) / pageSize);
    // Page 0 becomes 1 and a page past the end becomes the last; with 51 entries and 25 per page,
    // page 3 starts at index 50 and holds 1 entry, while an empty list gives size 0.
    page.page = std::clamp<std::size_t>(requestedPage, 1, page.pageCount);
    page.first = (page.page - 1) * pageSize;
    page.size = page.first < count ? std::min(pageSize, count - page.first) : 0;
    return page;
}

} // namespace taktwerk
