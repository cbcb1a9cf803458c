/*
 * Draws the third-party licence list that replaces the info topic. It shows a back button, a
 * heading with platform and component count, the summary figures and warnings, a search field, a
 * pager and one page of matching packages. renderThirdPartyLicenseView filters the report by the
 * search text into a vector of report indices, gets the visible window from licenseListPage and
 * draws each package with renderThirdPartyLicenseEntry. An entry is open, and its licence texts
 * are shown, when its licenseEntryKey equals openEntry or openTexts in the view state. The toggle
 * buttons send that same key as data-entry.
 */
#include "app/views/licenseListView.h"

#include "app/externalLink.h"
#include "app/htmlBuilder.h"
#include "app/info/legalTexts.h"
#include "app/info/licenseViewState.h"
#include "app/info/releasePlatform.h"

namespace taktwerk {

namespace {

// This takes only a number and has no loading placeholder; it is called only once summary values
// exist.
void figure(HtmlBuilder& html, std::string_view label, long long value) {
    html.open("div", {{"class", "license-figure"}});
    html.element("span", {{"class", "license-figure-value"}}, std::to_string(value));
    html.element("span", {{"class", "license-figure-label"}}, label);
    html.close();
}

void warning(HtmlBuilder& html, const std::string& text) {
    html.element("p", {{"class", "info-warning"}, {"role", "alert"}}, text);
}

// An empty value drops the whole row, so a package without a homepage has no Homepage line.
// Addresses become external links whose text is the address itself; other values are written as
// text.
void detailLine(HtmlBuilder& html, std::string_view label, const std::string& value, bool isAddress) {
    if (value.empty()) {
        return;
    }
    html.open("div", {{"class", "license-detail"}});
    html.element("dt", {}, label);
    html.open("dd");
    if (isAddress) {
        appendExternalLink(html, value, value);
    } else {
        html.text(value);
    }
    html.close();
    html.close();
}

void searchField(HtmlBuilder& html, const std::string& searchText) {
    html.open("div", {{"class", "license-search"}});
    html.element("label", {{"for", std::string(LICENSE_SEARCH_FIELD_ID)}},
                 "Drittanbieter-Lizenzen durchsuchen");
    html.voidElement("input", {{"type", "search"},
                               {"id", std::string(LICENSE_SEARCH_FIELD_ID)},
                               {"value", searchText},
                               {"placeholder", "Paket, Version oder Lizenz suchen"},
                               {"autocomplete", "off"},
                               {"spellcheck", "false"},
                               {"data-action", "licenseSearch"}});
    html.close();
}

// "Zurück" is disabled on page 1 or below and "Weiter" on the last page or beyond, so a single
// page disables both. The buttons send only a direction; the page number itself lives in the view
// state.
void pager(HtmlBuilder& html, const LicenseListPage& page) {
    html.open("nav", {{"class", "license-pager"}, {"aria-label", "Seiten der Lizenzliste"}});
    html.element("button",
                 {{"type", "button"},
                  {"class", "small"},
                  {"data-action", "licensePage"},
                  {"data-direction", "previous"},
                  flagAttribute("disabled", page.page <= 1)},
                 "Zurück");
    html.element("span", {{"class", "license-pager-position"}},
                 "Seite " + std::to_string(page.page) + " von " + std::to_string(page.pageCount));
    html.element("button",
                 {{"type", "button"},
                  {"class", "small"},
                  {"data-action", "licensePage"},
                  {"data-direction", "next"},
                  flagAttribute("disabled", page.page >= page.pageCount)},
                 "Weiter");
    html.close();
}

} // namespace

// Name, version and position are joined with newlines, so package "x" version "1.0" at position 12
// gives "x\n1.0\n12". The position keeps apart entries with equal name and version. It counts
// within the current matches, so the same package gets another key under a different search text.
std::string licenseEntryKey(const LicensePackage& package, std::size_t position) {
    return package.name + "\n" + package.version + "\n" + std::to_string(position);
}

void renderThirdPartyLicenseEntry(HtmlBuilder& html, const LicensePackage& package, std::string_view key,
                                  bool open, bool textsOpen) {
    html.open("li", {{"class", open ? "license-entry is-open" : "license-entry"}});
    html.open("div", {{"class", "license-entry-head"}});
    html.open("div");
    html.element("h4", {{"class", "license-entry-name"}}, package.name + " " + package.version);
    // The meta line is the licence alone, or the licence and release role joined by " · " when a
    // role is set.
    html.element("p", {{"class", "license-entry-meta"}},
                 package.releaseRole.empty() ? package.license
                                             : package.license + " · " + package.releaseRole);
    html.close();
    html.element("button",
                 {{"type", "button"},
                  {"class", "small"},
                  {"data-action", "toggleLicenseEntry"},
                  {"data-entry", std::string(key)},
                  {"aria-expanded", open ? "true" : "false"}},
                 open ? "Details schließen" : "Details");
    html.close();
    // The detail list, the unresolved warning and the licence-text toggle appear only for the open
    // entry.
    if (open) {
        html.open("dl", {{"class", "license-details"}});
        detailLine(html, "Repository:", package.repository, true);
        detailLine(html, "Homepage:", package.homepage, true);
        detailLine(html, "Quelle:", package.source, false);
        html.close();
        // The warning appears only when the status string equals UNRESOLVED_LICENSE_STATUS.
        if (package.status == UNRESOLVED_LICENSE_STATUS) {
            warning(html, "UNGEKLÄRT: keine Lizenzangabe und keine lokale Lizenzdatei gefunden.");
        }
        if (package.licenseFiles.empty()) {
            html.element("p", {{"class", "info-note"}},
                         "Zu dieser Komponente gibt es keine lokale Lizenz- oder Notice-Datei.");
        } else {
            html.element("button",
                         {{"type", "button"},
                          {"class", "small"},
                          {"data-action", "toggleLicenseTexts"},
                          {"data-entry", std::string(key)},
                          {"aria-expanded", textsOpen ? "true" : "false"}},
                         textsOpen ? "Lizenztexte ausblenden" : "Lizenztexte anzeigen");
            if (textsOpen) {
                // Every licence file is shown as a name heading and a pre block. tabindex 0 makes
                // each block focusable, so long texts can be scrolled by keyboard.
                for (const LicenseFile& file : package.licenseFiles) {
                    html.element("h5", {{"class", "license-file-name"}}, file.fileName);
                    html.element("pre", {{"class", "license-text"}, {"tabindex", "0"}}, file.text);
                }
            }
        }
    }
    html.close();
}

void renderThirdPartyLicenseView(HtmlBuilder& html, const LicenseViewState& licenses) {
    std::optional<LicenseSummaryValues> values;
    if (licenses.summary) {
        values = thirdPartyLicenseSummaryValues(*licenses.summary);
    }
    // A running load of either file makes the count read "lädt" instead of the number of hits.
    const bool loading = licenses.summaryLoading || licenses.reportLoading;
    std::vector<std::size_t> matches;
    // Without a report, matches stays empty and the pager and list below are skipped. Once no load
    // is running, the count reads "0 Treffer".
    if (licenses.report) {
        matches = filterLicensePackages(*licenses.report, licenses.search);
    }

    html.open("div", {{"class", "license-view"}});
    html.element("button",
                 {{"type", "button"}, {"class", "link license-back"}, {"data-action", "closeLicenses"}},
                 "← Zurück zu Info & Rechtliches");
    html.open("div", {{"class", "license-head"}});
    html.open("div");
    html.element("h3", {{"class", "license-title"}}, "Drittanbieter-Lizenzen");
    // The target line needs the summary; until it arrives, a loading sentence is shown instead.
    html.element("p", {{"class", "license-target"}},
                 values
                     ? "Zielplattform: " + std::string(RELEASE_PLATFORM.target) + " · " +
                           std::to_string(values->totalReleaseRelevantCount) + " für den " +
                           std::string(RELEASE_PLATFORM.name) + "-Release ermittelte Open-Source-Komponenten"
                     : std::string("Lizenzdaten werden geladen."));
    html.close();
    html.element("span", {{"class", "license-count"}, {"role", "status"}},
                 loading ? std::string("lädt") : std::to_string(matches.size()) + " Treffer");
    html.close();

    if (values) {
        html.open("div", {{"class", "license-figures"}});
        figure(html, "Laufzeit", values->runtimeCount);
        figure(html, "Build", values->buildCount);
        figure(html, "Dev ausgeschlossen", values->devExcludedCount);
        figure(html, "ungeklärt", values->unresolved);
        html.close();
        html.element("p", {{"class", "info-note"}},
                     "Die Zahlen wurden aus den release-relevanten Abhängigkeiten des Builds ermittelt. Eine "
                     "Komponente kann zugleich als Laufzeit- und als Build-Abhängigkeit gezählt sein.");
        if (!values->unresolvedPackages.empty()) {
            // Unresolved names are joined with ", " into one alert, such as "Ungeklärte
            // Komponenten: a, b".
            std::string names;
            for (const std::string& name : values->unresolvedPackages) {
                names += (names.empty() ? "" : ", ") + name;
            }
            warning(html, "Ungeklärte Komponenten: " + names);
        }
    }
    if (!licenses.error.empty()) {
        warning(html, licenses.error);
    }
    searchField(html, licenses.search);
    if (licenses.reportLoading) {
        html.element("p", {{"class", "info-loading"}, {"role", "status"}}, LICENSE_LOADING_TEXT);
    }
    if (licenses.report) {
        // licenseListPage turns the match count, the requested page and the fixed page size into
        // the window shown: its first position, size, page number and page count.
        const LicenseListPage page =
            licenseListPage(matches.size(), licenses.page, THIRD_PARTY_LICENSE_PAGE_SIZE);
        pager(html, page);
        if (matches.empty()) {
            html.element("p", {{"class", "license-empty"}}, NO_LICENSE_MATCH_TEXT);
        } else {
            html.open("ul", {{"class", "license-list"}});
            // Positions index into matches, and matches index into the report. The entry key
            // therefore uses the position in the filtered list, not the report index.
            for (std::size_t position = page.first; position < page.first + page.size; ++position) {
                const LicensePackage& package = (*licenses.report)[matches[position]];
                const std::string key = licenseEntryKey(package, position);
                // Texts count as open only when the same entry is open, so an openTexts key for a
                // closed entry shows nothing.
                const bool open = key == licenses.openEntry;
                renderThirdPartyLicenseEntry(html, package, key, open, open && key == licenses.openTexts);
            }
            html.close();
        }
    }
    html.close();
}

} // namespace taktwerk
