/*
 * Renders the info view into the infoContent region. renderInfo first corrects the active info
 * tab. On the open-source topic it starts loading the licence summary, and also the licence report
 * while the list is open. renderInfoContent then draws either the licence list on its own or the
 * lead, topic navigation, chapter and sections. renderInfoSections sends Terms sections and the
 * section titled OPEN_SOURCE_SECTION_TITLE to their own renderers and every other section to the
 * help view's list renderer. The open-source section shows placeholders until the summary is
 * present.
 */
#include "app/views/infoView.h"

#include "app/controller.h"
#include "app/externalLink.h"
#include "app/htmlBuilder.h"
#include "app/info/infoCatalogue.h"
#include "app/info/legalTexts.h"
#include "app/info/licenseLoading.h"
#include "app/info/licenseOverview.h"
#include "app/info/releasePlatform.h"
#include "app/viewState.h"
#include "app/views/helpView.h"
#include "app/views/licenseListView.h"
#include "app/views/topicNav.h"

namespace taktwerk {

namespace {

// This text stands in for every figure until licenses.summary is set.
constexpr std::string_view LOADING_FIGURE = "wird geladen";

// The section's aria-labelledby and the h4 id share headingId. The section is left open for the
// caller to fill and close.
void sectionStart(HtmlBuilder& html, std::string_view className, const HelpSection& section,
                  std::string_view headingId) {
    html.open("section", {{"class", "help-section " + std::string(className)},
                          {"aria-labelledby", std::string(headingId)}});
    html.element("h4", {{"class", "help-section-title"}, {"id", std::string(headingId)}}, section.title);
}

void figure(HtmlBuilder& html, std::string_view label, const std::string& value) {
    html.open("div", {{"class", "license-figure"}});
    html.element("span", {{"class", "license-figure-value"}}, value);
    html.element("span", {{"class", "license-figure-label"}}, label);
    html.close();
}

// Joins the overview entries with " · " and ends with a full stop, so entries A and B give
// "Wesentliche Open-Source-Technologien: A · B.".
std::string technologiesLine() {
    std::string line = "Wesentliche Open-Source-Technologien: ";
    for (std::size_t index = 0; index < OPEN_SOURCE_LICENSE_OVERVIEW.size(); ++index) {
        line += (index == 0 ? "" : " · ") + std::string(OPEN_SOURCE_LICENSE_OVERVIEW[index]);
    }
    return line + ".";
}

} // namespace

void renderTermsSection(HtmlBuilder& html, const HelpSection& section, std::string_view headingId) {
    sectionStart(html, "info-terms", section, headingId);
    html.element(
        "p", {{"class", "info-terms-intro"}},
        "Stand: " + std::string(LEGAL_TEXT_DATE) +
            ". Dies ist die vollständige in der App lesbare Fassung der Nutzungsbedingungen, die auch "
            "im Installer verwendet wird.");
    // Each part becomes an h5 title followed by its paragraphs, and each paragraph goes through
    // appendTextWithLinks.
    for (const HelpTermsPart& part : section.terms) {
        html.element("h5", {{"class", "info-terms-part"}}, part.title);
        for (const std::string& paragraph : part.paragraphs) {
            html.open("p", {{"class", "info-terms-paragraph"}});
            appendTextWithLinks(html, paragraph);
            html.close();
        }
    }
    html.close();
}

void renderOpenSourceSection(HtmlBuilder& html, const HelpSection& section, std::string_view headingId,
                             const LicenseViewState& licenses) {
    sectionStart(html, "info-open-source", section, headingId);
    html.element(
        "p", {},
        "Taktwerk verwendet Open-Source-Komponenten. Die vollständigen Drittanbieter-Lizenzinformationen "
        "werden als Datei mit der Anwendung ausgeliefert.");

    html.open("div", {{"class", "license-figures"}});
    // values stays empty until a summary exists. Each figure then reads its own count through a
    // member pointer, so all three share one fallback to LOADING_FIGURE.
    std::optional<LicenseSummaryValues> values;
    if (licenses.summary) {
        values = thirdPartyLicenseSummaryValues(*licenses.summary);
    }
    auto shown = [&values](long long LicenseSummaryValues::*count) {
        return values ? std::to_string((*values).*count) : std::string(LOADING_FIGURE);
    };
    figure(html, std::string(RELEASE_PLATFORM.name) + "-release-relevante Komponenten",
           shown(&LicenseSummaryValues::totalReleaseRelevantCount));
    figure(html, "mit Lizenzinformationen", shown(&LicenseSummaryValues::withLicenseOrNoticeFile));
    figure(html, "ungeklärt", shown(&LicenseSummaryValues::unresolved));
    html.close();

    html.element("p", {}, technologiesLine());
    html.element("p", {{"class", "info-note"}}, RELEASE_PLATFORM.runtimeNote);
    // The button is disabled while the report is loading, so it cannot be pressed again from here
    // in that time.
    html.element("button",
                 {{"type", "button"},
                  {"class", "primary"},
                  {"data-action", "showLicenses"},
                  flagAttribute("disabled", licenses.reportLoading)},
                 "Drittanbieter-Lizenzen anzeigen");
    // An error and the loading line can both appear, and the error comes first.
    if (!licenses.error.empty()) {
        html.element("p", {{"class", "info-warning"}, {"role", "alert"}}, licenses.error);
    }
    if (licenses.reportLoading) {
        html.element("p", {{"class", "info-loading"}, {"role", "status"}}, LICENSE_LOADING_TEXT);
    }
    // Only the section's last item is drawn, as the closing paragraph; earlier items do not appear
    // here.
    if (!section.items.empty()) {
        html.open("p", {{"class", "info-closing"}});
        appendTextWithLinks(html, section.items.back());
        html.close();
    }
    html.close();
}

void renderInfoSections(HtmlBuilder& html, const std::vector<HelpSection>& sections,
                        const LicenseViewState& licenses) {
    int number = 0;
    for (const HelpSection& section : sections) {
        const std::string headingId = "infoSection-" + std::to_string(++number);
        // The kind is checked first. The open-source section is then recognised only by its title;
        // any other title goes to the plain list renderer.
        if (section.kind == HelpSectionKind::Terms) {
            renderTermsSection(html, section, headingId);
        } else if (section.title == OPEN_SOURCE_SECTION_TITLE) {
            renderOpenSourceSection(html, section, headingId, licenses);
        } else {
            renderHelpListSection(html, section, headingId);
        }
    }
}

std::string renderInfoContent(ViewState& view) {
    const HelpTopic& topic = infoTopicByKey(view.activeInfoTab);
    view.activeInfoTab = std::string(topic.key);

    HtmlBuilder html;
    // While the licence list is open on the open-source topic, the list replaces the whole
    // content, lead and navigation included.
    if (topic.key == OPEN_SOURCE_TOPIC && view.licenses.listOpen) {
        renderThirdPartyLicenseView(html, view.licenses);
        return html.str();
    }
    html.open("div", {{"class", "help-top"}});
    html.element("p", {{"class", "help-lead"}}, INFO_LEAD_TEXT);
    renderTopicNav(html, INFO_TOPICS, topic.key, "selectInfoTopic");
    html.close();

    html.open("div", {{"class", "help-body"}});
    renderTopicChapter(html, topic);
    renderInfoSections(html, topicSections(topic), view.licenses);
    html.close();
    return html.str();
}

void renderInfo(Controller& controller, Answer& answer) {
    ViewState& view = controller.viewState();
    // The tab is corrected before the topic test, so an unknown key is compared as the first
    // topic's key.
    view.activeInfoTab = std::string(infoTopicByKey(view.activeInfoTab).key);
    if (view.activeInfoTab == OPEN_SOURCE_TOPIC) {
        // The loaders are called before the content is drawn, so the HTML reflects the licence
        // state they leave. The report is loaded only while the list is open.
        loadThirdPartyLicenseSummary(controller);
        if (view.licenses.listOpen) {
            loadThirdPartyLicenseReport(controller);
        }
    }
    answer.setRegion("infoContent", renderInfoContent(view));
}

} // namespace taktwerk
