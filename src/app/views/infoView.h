// The info view ("Info & Rechtliches"): a lead line, the topic navigation of the info
// topics, the chapter block of the active topic and its sections. Two sections are
// drawn in their own way: the terms of use with their nine parts, and the licence
// section with the figures of the summary file and the button that opens the licence
// list, which then takes the place of the topic.
#pragma once

#include "app/help/helpSection.h"

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

class Answer;
class Controller;
class HtmlBuilder;
struct LicenseViewState;
struct ViewState;

inline constexpr std::string_view INFO_LEAD_TEXT =
    "Rechtliche, datenschutzbezogene und organisatorische Informationen zur privaten Nutzung von Taktwerk.";

void renderTermsSection(HtmlBuilder& html, const HelpSection& section, std::string_view headingId);
void renderOpenSourceSection(HtmlBuilder& html, const HelpSection& section, std::string_view headingId,
                             const LicenseViewState& licenses);
// The sections of a topic, each by its kind.
void renderInfoSections(HtmlBuilder& html, const std::vector<HelpSection>& sections,
                        const LicenseViewState& licenses);

// The inner HTML of #infoContent as the view state stands; an unknown activeInfoTab
// becomes the first topic. Starts no loading.
std::string renderInfoContent(ViewState& view);

// Renders the view; on the licence topic it first starts loading the licence files
// that are neither loaded nor loading.
void renderInfo(Controller& controller, Answer& answer);

} // namespace taktwerk
