// The info view: its topics and legal texts, the licence files (summary values with
// older member names, missing and damaged files), the licence list's search and
// paging, and the view driven through its actions as the page drives it, including
// the loading that finishes after the answer.
#include "app/views/infoView.h"

#include "app/help/helpCatalogue.h"
#include "app/help/helpSearch.h"
#include "app/htmlBuilder.h"
#include "app/info/infoCatalogue.h"
#include "app/info/legalTexts.h"
#include "app/info/licenseData.h"
#include "app/router.h"
#include "app/viewState.h"
#include "app/views/licenseListView.h"
#include "appFixture.h"
#include "helpCatalogueLookup.h"
#include "htmlTexts.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace taktwerk;
using namespace taktwerk::testing;

namespace {

// A plain substring test, used for rendered HTML.
bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// 60 components: every third one a build tool, one with "build" only in its name,
// one without licence (UNGEKLÄRT), one without licence files.
Json reportWithSixtyPackages() {
    Json packages = Json::array();
    for (int index = 1; index <= 60; ++index) {
        // The number is padded to two digits: index 7 gives "paket-07" with version "1.7.0", and
        // index 42 gives "paket-42" with "1.42.0".
        const std::string number = (index < 10 ? "0" : "") + std::to_string(index);
        // Every third index is a build tool (20 of 60), even indexes carry MIT (30) and odd ones
        // GPL-2.0-or-later (30).
        Json package{
            {"name", "paket-" + number},
            {"version", "1." + std::to_string(index) + ".0"},
            {"releaseRole", index % 3 == 0 ? "build" : "runtime"},
            {"license", index % 2 == 0 ? "MIT" : "GPL-2.0-or-later"},
            {"repository", "https://example.org/paket-" + number + ".git"},
            {"homepage", ""},
            {"source", "debian"},
            {"status", "geklärt"},
            {"licenseFiles", Json::array({{{"fileName", "COPYING"}, {"text", "Lizenz <" + number + ">"}}})}};
        packages.push_back(package);
    }
    // packages[0] is index 1, a runtime package, now named with "build" only in its name.
    // packages[1] is paket-02, left with no licence, status UNGEKLÄRT and no files, which lowers
    // the MIT count from 30 to 29.
    packages[0]["name"] = "build-essential-helfer";
    packages[1]["license"] = "";
    packages[1]["status"] = "UNGEKLÄRT";
    packages[1]["licenseFiles"] = Json::array();
    return Json{{"generatedAt", "2026-12-01T00:00:00Z"}, {"packages", packages}};
}

Json summaryFile() {
    Json values{{"runtimeCount", 40},    {"buildCount", 20},
                {"devExcludedCount", 3}, {"totalReleaseRelevantCount", 60},
                {"withLicense", 59},     {"withLicenseOrNoticeFile", 59},
                {"unresolved", 1},       {"unresolvedPackages", Json::array({"paket-02"})}};
    // The same values stand at the top level and again under "summary", so either way of reading
    // gives 60, 59 and 1.
    Json file = values;
    file["summary"] = values;
    return file;
}

// The licence files as the program carries them; a path can be left out or damaged.
struct FakeResources {
    // std::less<> lets find take the string_view path without building a std::string.
    std::map<std::string, std::string, std::less<>> files{
        {std::string(LICENSE_SUMMARY_RESOURCE), summaryFile().dump()},
        {std::string(LICENSE_REPORT_RESOURCE), reportWithSixtyPackages().dump()},
    };
    // Counts every lookup, whether the file was found or not, so tests can tell if a load ran
    // again.
    int reads = 0;

    ResourceSource source() {
        // The function captures this, so it must not outlive the FakeResources; the views it
        // returns point into the stored strings.
        return [this](std::string_view path) -> std::optional<std::string_view> {
            ++reads;
            auto file = files.find(path);
            return file == files.end() ? std::nullopt : std::optional<std::string_view>(file->second);
        };
    }
};

// If the report cannot be parsed, the test fails and callers get an empty list instead of an
// error.
std::vector<LicensePackage> sixtyPackages() {
    auto packages = licensePackagesOf(reportWithSixtyPackages());
    EXPECT_TRUE(packages.ok());
    return packages.ok() ? packages.value() : std::vector<LicensePackage>{};
}

} // namespace

// The info topics come in a fixed order and each names an existing section, and an unknown key
// falls back to about. The legal sections begin with fixed lines, and legal words never turn up
// among help search results.
TEST(InfoCatalogue, TopicsNameTheirSectionsInOrder) {
    std::vector<std::string> keys;
    for (const HelpTopic& topic : INFO_TOPICS) {
        keys.emplace_back(topic.key);
        for (std::string_view title : topic.sections) {
            EXPECT_NE(helpSectionByTitle(title), nullptr) << topic.key << ": " << title;
        }
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"about", "sources", "privacy", "terms", "imprint", "support",
                                              "open-source"}));
    EXPECT_EQ(infoTopicByKey("sources").title, "Berechnungsgrundlagen & Quellen");
    EXPECT_EQ(infoTopicByKey("unbekannt").key, "about");

    EXPECT_EQ(catalogueSection("Über Taktwerk").items.front(), "Taktwerk · Version: 0.1.8");
    const HelpSection& privacy = catalogueSection("Datenschutzhinweise");
    EXPECT_EQ(privacy.items.front(), "Stand: 25.08.2026");
    EXPECT_NE(std::find(privacy.items.begin(), privacy.items.end(), BYOD_SEPARATION_TEXT),
              privacy.items.end());
    for (std::string_view title : {"Impressum / Anbieterinformationen", "Support", "Open-Source-Lizenzen"}) {
        EXPECT_EQ(catalogueSection(title).items.front(), "Stand: 25.08.2026") << title;
    }

    // The legal texts are never help search results.
    for (std::string_view word : {"Helvora", "Haftung", "Anbieter", "Lizenz"}) {
        for (const HelpSection& found : searchHelpSections(helpSearchQuery(word))) {
            EXPECT_TRUE(isSearchableHelpSection(found.title)) << word << ": " << found.title;
        }
    }
}

// The nine parts are checked with their paragraph counts. Several paragraphs must equal shared
// constants, so the same sentence appears wherever those constants are used.
TEST(InfoCatalogue, TermsOfUseHaveNineNumberedParts) {
    const std::vector<std::pair<std::string, std::size_t>> expected{
        {"1. Anbieter und Geltungsbereich", 5},
        {"2. Nutzungsrecht", 5},
        {"3. Zweck der Anwendung", 3},
        {"4. Berechnungsgrundlagen", 4},
        {"5. Personenbezogene und dienstliche Daten", 5},
        {"6. Weitergabe von Daten", 2},
        {"7. Updates und Support", 2},
        {"8. Haftung", 4},
        {"9. Drittanbieter", 3},
    };
    ASSERT_EQ(TERMS_OF_USE_SECTIONS.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(TERMS_OF_USE_SECTIONS[index].title, expected[index].first);
        EXPECT_EQ(TERMS_OF_USE_SECTIONS[index].paragraphs.size(), expected[index].second)
            << expected[index].first;
    }
    EXPECT_EQ(TERMS_OF_USE_SECTIONS[0].paragraphs[3], BYOD_SEPARATION_TEXT);
    EXPECT_EQ(TERMS_OF_USE_SECTIONS[0].paragraphs[4], EMPLOYER_SUPPORT_TEXT);
    EXPECT_EQ(TERMS_OF_USE_SECTIONS[4].paragraphs[3],
              "Verwenden Sie ausschließlich neutrale Kürzel oder Pseudonyme.");
    EXPECT_EQ(TERMS_OF_USE_SECTIONS[8].paragraphs[0], "Taktwerk enthält Softwarebestandteile Dritter.");
}

// An unknown tab falls back to about and is written back into the state. The terms show nine parts
// and a mail link that opens in a new context with noopener noreferrer, and the imprint shows its
// links and address.
TEST(InfoView, DrawsTopicsTermsAndLinkedAddresses) {
    ViewState view;
    view.activeInfoTab = "nonsense";
    std::string about = renderInfoContent(view);
    EXPECT_EQ(view.activeInfoTab, "about");
    EXPECT_EQ(textsOfClass(about, "help-lead"), (std::vector<std::string>{std::string(INFO_LEAD_TEXT)}));
    EXPECT_EQ(textsOfClass(about, "topic-card-title").size(), INFO_TOPICS.size());
    EXPECT_EQ(textsOfClass(about, "help-chapter-title"), (std::vector<std::string>{"Über Taktwerk"}));

    view.activeInfoTab = "terms";
    std::string terms = renderInfoContent(view);
    EXPECT_EQ(
        textsOfClass(terms, "info-terms-intro"),
        (std::vector<std::string>{"Stand: 25.08.2026. Dies ist die vollständige in der App lesbare Fassung "
                                  "der Nutzungsbedingungen, die auch im Installer verwendet wird."}));
    EXPECT_EQ(textsOfClass(terms, "info-terms-part").size(), 9u);
    EXPECT_TRUE(contains(terms, "<a href=\"mailto:" + std::string(SUPPORT_EMAIL) +
                                    "\" target=\"_blank\" rel=\"noopener noreferrer\">"));

    view.activeInfoTab = "imprint";
    std::string imprint = renderInfoContent(view);
    EXPECT_TRUE(contains(imprint, "<a href=\"mailto:" + std::string(PROVIDER_EMAIL) + "\""));
    // The postal address is compared in escaped form because the view writes it as escaped text.
    EXPECT_TRUE(contains(imprint, escapeHtml(std::string(PROVIDER_POSTAL_ADDRESS))));

    // The licence topic shows only the section's closing item of its list, and the
    // figures wait for the summary.
    view.activeInfoTab = "open-source";
    // The licence topic renders no list items: of the section's seven items only the last appears,
    // as info-closing, and the three figures read "wird geladen" until the summary has been read.
    std::string openSource = renderInfoContent(view);
    EXPECT_EQ(occurrences(openSource, "<li>"), 0u);
    EXPECT_EQ(textsOfClass(openSource, "info-closing"),
              (std::vector<std::string>{catalogueSection("Open-Source-Lizenzen").items.back()}));
    EXPECT_EQ(textsOfClass(openSource, "license-figure-value"),
              (std::vector<std::string>{"wird geladen", "wird geladen", "wird geladen"}));
    EXPECT_TRUE(contains(openSource,
                         "Wesentliche Open-Source-Technologien: GTK und WebKitGTK · C++ · nlohmann/json."));
}

TEST(LicenseSummary, ReadsTheNestedSummaryOrTheTopLevelAndOlderNames) {
    struct Case {
        const char* name;
        Json file;
        long long total, runtime, withLicense, withFile, unresolved;
        std::vector<std::string> unresolvedPackages;
    };
    // A nested "summary" object takes precedence over the top level, for example 7 rather than 9.
    // The older names fill in, with packageCount serving as both total and runtime count (12 and
    // 12). Strings where numbers belong, and a file that is no object, give zeros and an empty
    // list.
    const std::vector<Case> cases{
        {"nested", summaryFile(), 60, 40, 59, 59, 1, {"paket-02"}},
        {"nested wins",
         Json{{"totalReleaseRelevantCount", 9}, {"summary", {{"totalReleaseRelevantCount", 7}}}},
         7,
         0,
         0,
         0,
         0,
         {}},
        {"top level",
         Json{{"totalReleaseRelevantCount", 5}, {"runtimeCount", 4}, {"unresolved", 0}},
         5,
         4,
         0,
         0,
         0,
         {}},
        {"older names",
         Json{{"packageCount", 12},
              {"withLicenseExpression", 10},
              {"withLicenseFile", 11},
              {"unresolvedCount", 1}},
         12,
         12,
         10,
         11,
         1,
         {}},
        {"not numbers",
         Json{{"totalReleaseRelevantCount", "12"}, {"unresolvedPackages", "x"}},
         0,
         0,
         0,
         0,
         0,
         {}},
        {"no object", Json::array({1, 2}), 0, 0, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // Only the named fields are compared; each failure reports the case's name.
        LicenseSummaryValues values = thirdPartyLicenseSummaryValues(c.file);
        EXPECT_EQ(values.totalReleaseRelevantCount, c.total) << c.name;
        EXPECT_EQ(values.runtimeCount, c.runtime) << c.name;
        EXPECT_EQ(values.withLicense, c.withLicense) << c.name;
        EXPECT_EQ(values.withLicenseOrNoticeFile, c.withFile) << c.name;
        EXPECT_EQ(values.unresolved, c.unresolved) << c.name;
        EXPECT_EQ(values.unresolvedPackages, c.unresolvedPackages) << c.name;
    }
}

// A missing resource reports "Status 404", broken JSON reports its line and column, and an empty
// source fails. Packages that are not an array fail, while a non-object entry is skipped.
TEST(LicenseFiles, MissingOrDamagedFilesGiveTheReason) {
    FakeResources resources;
    resources.files.erase(std::string(LICENSE_SUMMARY_RESOURCE));
    resources.files[std::string(LICENSE_REPORT_RESOURCE)] = "{\"packages\": [\n  {\"name\": }";
    Result<Json> missing = readLicenseResource(resources.source(), LICENSE_SUMMARY_RESOURCE);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "Status 404");
    Result<Json> damaged = readLicenseResource(resources.source(), LICENSE_REPORT_RESOURCE);
    ASSERT_FALSE(damaged.ok());
    EXPECT_EQ(damaged.error(),
              "Datei enthält kein gültiges JSON: Unerwartetes Zeichen in Zeile 2, Spalte 12.");
    // A default-constructed ResourceSource holds no function, and reading through it fails.
    EXPECT_FALSE(readLicenseResource(ResourceSource{}, LICENSE_REPORT_RESOURCE).ok());

    EXPECT_FALSE(licensePackagesOf(Json{{"packages", "keine"}}).ok());
    // The entry 3 is no object and is left out, so one package remains; its name 5 is no string
    // and reads as empty.
    auto odd = licensePackagesOf(Json{{"packages", Json::array({Json{{"name", 5}}, 3})}});
    ASSERT_TRUE(odd.ok());
    ASSERT_EQ(odd.value().size(), 1u);
    EXPECT_EQ(odd.value()[0].name, "");
}

// licenseListPage clamps the requested page into 1..pageCount and returns the first index and size
// of that slice. With 60 entries there are 3 pages: page 9 becomes 3 with first 50 and size 10,
// and page 0 becomes 1. No entries still give one empty page.
TEST(LicenseList, PagesHoldTwentyFiveEntries) {
    struct Case {
        std::size_t count, requested;
        std::size_t page, pageCount, first, size;
    };
    // With 26 entries, page 2 holds the one entry at index 25; with exactly 25, page 2 clamps back
    // to page 1.
    const std::vector<Case> cases{
        {60, 1, 1, 3, 0, 25}, {60, 3, 3, 3, 50, 10}, {60, 9, 3, 3, 50, 10}, {60, 0, 1, 3, 0, 25},
        {0, 1, 1, 1, 0, 0},   {0, 2, 1, 1, 0, 0},    {25, 2, 1, 1, 0, 25},  {26, 2, 2, 2, 25, 1},
    };
    for (const Case& c : cases) {
        LicenseListPage page = licenseListPage(c.count, c.requested, THIRD_PARTY_LICENSE_PAGE_SIZE);
        EXPECT_EQ(page.page, c.page) << c.count << "/" << c.requested;
        EXPECT_EQ(page.pageCount, c.pageCount) << c.count << "/" << c.requested;
        EXPECT_EQ(page.first, c.first) << c.count << "/" << c.requested;
        EXPECT_EQ(page.size, c.size) << c.count << "/" << c.requested;
    }
}

// The filter returns positions into the list. An empty or blank query keeps all 60 entries; other
// queries are trimmed and folded in case, and regex characters or markup match only themselves.
TEST(LicenseList, SearchesNameVersionLicenceAndRolePlainly) {
    const std::vector<LicensePackage> packages = sixtyPackages();
    auto names = [&packages](std::string_view search) {
        std::vector<std::string> found;
        for (std::size_t position : filterLicensePackages(packages, search)) {
            found.push_back(packages[position].name);
        }
        return found;
    };
    EXPECT_EQ(names("").size(), 60u);
    EXPECT_EQ(names("   ").size(), 60u);
    // Twenty build tools by their role, and the one whose name says build.
    std::vector<std::string> build = names("  BUILD ");
    // 21 is the 20 build-role packages plus build-essential-helfer, whose role is runtime; it
    // comes first because it stands at position 0.
    EXPECT_EQ(build.size(), 21u);
    EXPECT_EQ(build.front(), "build-essential-helfer");
    EXPECT_EQ(names("1.42.0"), (std::vector<std::string>{"paket-42"}));
    // 30 even indexes carry MIT, minus paket-02, whose licence was cleared.
    EXPECT_EQ(names("mit").size(), 29u); // paket-02 has no licence
    // The query matches the 30 odd packages' "GPL-2.0-or-later" in any case.
    EXPECT_EQ(names("gpl-2.0-OR").size(), 30u);
    EXPECT_TRUE(names("paket-.*").empty());
    EXPECT_TRUE(names("<b>").empty());
}

// Installs the fake files before entering. openInfo takes both pending answers, so each act sees
// only the answer to its own action.
struct InfoActions : ControllerFixture {
    Router router{controller, applicationActions()};
    FakeResources resources;

    void openInfo() {
        controller.setResourceSource(resources.source());
        folder.confirmAllNotices();
        enter();
        controller.takeAnswer();
        controller.switchView("info");
        controller.takeAnswer();
    }
    std::string act(const Json& request) {
        RoutedAnswer routed = router.runAction(request.dump());
        EXPECT_EQ(routed.httpStatus, 200) << request.dump();
        // Each routed action must answer 200; the result is the infoContent region, or empty when
        // the answer did not redraw it.
        return routed.answer.regions().contains("infoContent") ? routed.answer.regions().at("infoContent")
                                                               : "";
    }
    // Runs the loads that wait for the answer; what they drew, if anything.
    std::string finishLoading() {
        // runDue runs the loads the controller deferred until after its answer; their redraw
        // arrives as a separate answer.
        timers.runDue();
        Answer background = controller.takeAnswer();
        return background.regions().contains("infoContent") ? background.regions().at("infoContent") : "";
    }
    std::string topic(std::string_view key) {
        return act({{"action", "selectInfoTopic"}, {"args", {{"topic", key}}}});
    }
};

// The summary is read once, after the topic's answer has gone out; later visits reuse it instead
// of reading again.
TEST_F(InfoActions, LicenceTopicLoadsTheSummaryAfterTheAnswer) {
    openInfo();
    std::string loading = topic("open-source");
    EXPECT_EQ(textsOfClass(loading, "license-figure-value"),
              (std::vector<std::string>{"wird geladen", "wird geladen", "wird geladen"}));
    std::string loaded = finishLoading();
    EXPECT_EQ(textsOfClass(loaded, "license-figure-value"), (std::vector<std::string>{"60", "59", "1"}));
    // Only the summary file was read; the topic view does not need the report.
    EXPECT_EQ(resources.reads, 1);

    // Loaded once: other topics and coming back read nothing again, and show the
    // section rather than a list.
    topic("about");
    std::string again = topic("open-source");
    // Nothing was scheduled this time, so the background answer carries no infoContent.
    EXPECT_EQ(finishLoading(), "");
    EXPECT_EQ(resources.reads, 1);
    EXPECT_EQ(textsOfClass(again, "help-chapter-title"), (std::vector<std::string>{"Open-Source-Lizenzen"}));
}

TEST_F(InfoActions, LicenceListBeforeTheSummaryShowsThatItLoads) {
    openInfo();
    topic("open-source");
    // Opened before the report has loaded, the list shows loading texts for the target, the count
    // and the body, and no entries.
    std::string opened = act({{"action", "showLicenses"}});
    EXPECT_EQ(textsOfClass(opened, "license-target"),
              (std::vector<std::string>{"Lizenzdaten werden geladen."}));
    EXPECT_EQ(textsOfClass(opened, "license-count"), (std::vector<std::string>{"lädt"}));
    EXPECT_EQ(textsOfClass(opened, "info-loading"),
              (std::vector<std::string>{"Lizenzinformationen werden geladen."}));
    EXPECT_EQ(occurrences(opened, "class=\"license-entry"), 0u);

    std::string list = finishLoading();
    EXPECT_EQ(textsOfClass(list, "license-target"),
              (std::vector<std::string>{"Zielplattform: Linux x64 · 60 für den Linux-Release ermittelte "
                                        "Open-Source-Komponenten"}));
    EXPECT_EQ(textsOfClass(list, "license-count"), (std::vector<std::string>{"60 Treffer"}));
    EXPECT_EQ(textsOfClass(list, "license-pager-position"), (std::vector<std::string>{"Seite 1 von 3"}));
    // The list shows four summary figures (40 runtime, 20 build, 3 excluded, 1 unresolved), while
    // the topic view showed three.
    EXPECT_EQ(textsOfClass(list, "license-figure-value"), (std::vector<std::string>{"40", "20", "3", "1"}));
    EXPECT_EQ(textsOfClass(list, "info-warning"),
              (std::vector<std::string>{"Ungeklärte Komponenten: paket-02"}));
    EXPECT_EQ(occurrences(list, "class=\"license-entry\""), 25u);
    // On page 1 the previous button is disabled.
    EXPECT_TRUE(contains(list, "<button type=\"button\" class=\"small\" data-action=\"licensePage\" "
                               "data-direction=\"previous\" disabled=\"\">Zurück</button>"));
}

TEST_F(InfoActions, PagerSearchAndEntries) {
    openInfo();
    topic("open-source");
    act({{"action", "showLicenses"}});
    finishLoading();
    const Json next{{"action", "licensePage"}, {"args", {{"direction", "next"}}}};
    // Two steps forward from page 1 reach page 3; a further step keeps it at 3.
    act(next);
    std::string third = act(next);
    EXPECT_EQ(textsOfClass(third, "license-pager-position"), (std::vector<std::string>{"Seite 3 von 3"}));
    EXPECT_EQ(occurrences(third, "class=\"license-entry\""), 10u);
    // Page 3 starts at index 50, which is paket-51 with version 1.51.0.
    EXPECT_EQ(textsOfClass(third, "license-entry-name").front(), "paket-51 1.51.0");
    EXPECT_EQ(textsOfClass(act(next), "license-pager-position"), (std::vector<std::string>{"Seite 3 von 3"}));

    // An entry opens with its details; its texts open below; another entry closes it.
    const std::string key = "paket-52\n1.52.0\n51";
    // The entry key joins name, version and list position with newlines; paket-52 sits at position
    // 51.
    std::string details = act({{"action", "toggleLicenseEntry"}, {"args", {{"entry", key}}}});
    EXPECT_EQ(occurrences(details, "license-entry is-open"), 1u);
    EXPECT_TRUE(contains(details, ">Details schließen</button>"));
    EXPECT_TRUE(contains(details, "<a href=\"https://example.org/paket-52.git\" target=\"_blank\" "
                                  "rel=\"noopener noreferrer\">"));
    EXPECT_FALSE(contains(details, "Homepage:")); // empty members are left out
    EXPECT_TRUE(contains(details, "<dt>Quelle:</dt><dd>debian</dd>"));
    std::string texts = act({{"action", "toggleLicenseTexts"}, {"args", {{"entry", key}}}});
    EXPECT_TRUE(contains(texts, ">Lizenztexte ausblenden</button>"));
    // The licence text is escaped, so "<52>" shows as text.
    EXPECT_EQ(textsOfClass(texts, "license-text"), (std::vector<std::string>{"Lizenz &lt;52&gt;"}));
    std::string other =
        act({{"action", "toggleLicenseEntry"}, {"args", {{"entry", "paket-53\n1.53.0\n52"}}}});
    // Opening another entry closes the first one, texts included, so only one entry is open at a
    // time.
    EXPECT_EQ(occurrences(other, "license-entry is-open"), 1u);
    EXPECT_FALSE(contains(other, "license-text"));

    // Searching starts on page 1 with every entry closed.
    std::string build = act({{"action", "licenseSearch"}, {"value", "build"}});
    // All 21 hits fit on one page, and the search field keeps the typed value.
    EXPECT_EQ(textsOfClass(build, "license-count"), (std::vector<std::string>{"21 Treffer"}));
    EXPECT_EQ(textsOfClass(build, "license-pager-position"), (std::vector<std::string>{"Seite 1 von 1"}));
    EXPECT_EQ(occurrences(build, "license-entry is-open"), 0u);
    EXPECT_TRUE(contains(build, "value=\"build\""));

    std::string none = act({{"action", "licenseSearch"}, {"value", "gibt es nicht"}});
    EXPECT_EQ(textsOfClass(none, "license-empty"), (std::vector<std::string>{"Keine Komponenten gefunden."}));
    EXPECT_EQ(textsOfClass(none, "license-pager-position"), (std::vector<std::string>{"Seite 1 von 1"}));
    // On the single empty page, both pager buttons are disabled.
    EXPECT_EQ(occurrences(none, "disabled=\"\">"), 2u);

    // The entry of an unresolved component warns, and says that it has no files.
    act({{"action", "licenseSearch"}, {"value", "paket-02"}});
    std::string unresolved =
        act({{"action", "toggleLicenseEntry"}, {"args", {{"entry", "paket-02\n1.2.0\n0"}}}});
    EXPECT_TRUE(contains(unresolved, "UNGEKLÄRT: keine Lizenzangabe und keine lokale Lizenzdatei gefunden."));
    EXPECT_FALSE(contains(unresolved, "Lizenztexte anzeigen"));

    // Another view and back: the list stays open; another topic closes it.
    controller.switchView("help");
    controller.switchView("info");
    Answer back = controller.takeAnswer();
    // Leaving for another view and coming back shows the list again, still open.
    EXPECT_TRUE(contains(back.regions().at("infoContent"), "Drittanbieter-Lizenzen durchsuchen"));
    std::string closed = act({{"action", "closeLicenses"}});
    // closeLicenses goes back to the topic's own section.
    EXPECT_EQ(textsOfClass(closed, "help-chapter-title"), (std::vector<std::string>{"Open-Source-Lizenzen"}));

    // A bad direction, missing arguments and an unknown topic each give 400.
    for (const Json& refused :
         {Json{{"action", "licensePage"}, {"args", {{"direction", "sideways"}}}},
          Json{{"action", "licensePage"}}, Json{{"action", "selectInfoTopic"}, {"args", {{"topic", "help"}}}},
          Json{{"action", "toggleLicenseEntry"}}, Json{{"action", "licenseSearch"}}}) {
        EXPECT_EQ(router.runAction(refused.dump()).httpStatus, 400) << refused.dump();
    }
}

// Each load error is shown once, and a failed load is not retried by itself; the next user action
// tries again and then reads files that are present by then.
TEST_F(InfoActions, MissingAndDamagedFilesShowTheirErrorsOnceAndTheViewStillWorks) {
    resources.files.erase(std::string(LICENSE_SUMMARY_RESOURCE));
    resources.files[std::string(LICENSE_REPORT_RESOURCE)] = "[";
    openInfo();
    topic("open-source");
    std::string failed = finishLoading();
    EXPECT_EQ(textsOfClass(failed, "info-warning"),
              (std::vector<std::string>{"Lizenzzusammenfassung konnte nicht geladen werden: Status 404"}));
    EXPECT_EQ(textsOfClass(failed, "topic-card-title").size(), INFO_TOPICS.size());
    // The redraw after a failed load does not try again by itself.
    EXPECT_EQ(resources.reads, 1);
    // Five seconds of timers pass without another read, so no retry was scheduled.
    advance(std::chrono::seconds{5});
    EXPECT_EQ(resources.reads, 1);
    // Drops the pending answer, so the next finishLoading sees only the list's load.
    controller.takeAnswer();

    act({{"action", "showLicenses"}});
    std::string list = finishLoading();
    EXPECT_EQ(
        textsOfClass(list, "info-warning"),
        (std::vector<std::string>{"Lizenzinformationen konnten nicht geladen werden: Datei enthält kein "
                                  "gültiges JSON: Der Text endet vorzeitig (Zeile 1, Spalte 2)."}));
    EXPECT_TRUE(contains(list, "Drittanbieter-Lizenzen durchsuchen"));
    EXPECT_FALSE(contains(list, "license-pager"));

    // The user's next look tries again, and a file that is there now is read.
    resources.files[std::string(LICENSE_REPORT_RESOURCE)] = reportWithSixtyPackages().dump();
    resources.files[std::string(LICENSE_SUMMARY_RESOURCE)] = summaryFile().dump();
    // An empty search counts as a user action, so the loads run again and now find both files.
    act({{"action", "licenseSearch"}, {"value", ""}});
    std::string recovered = finishLoading();
    EXPECT_EQ(textsOfClass(recovered, "license-pager-position"), (std::vector<std::string>{"Seite 1 von 3"}));
    // The one remaining warning names paket-02, which is not a load error.
    EXPECT_EQ(textsOfClass(recovered, "info-warning").size(), 1u); // the unresolved component only
}
