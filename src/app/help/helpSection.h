// The help catalogue's building blocks. One catalogue of sections serves the help
// view, the info view and the printed document "Berechnungsgrundlage"; each place
// picks its sections by their exact title.
//
// A section is one of four kinds:
//   workflow  title, intro and numbered steps ("Schnellstart")
//   cases     title and case cards ("Typische Fälle eintragen")
//   list      title, chapter group and bullet items ("Pausenberechnung")
//   terms     title, chapter group and the parts of the terms of use
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

enum class HelpSectionKind { Workflow, Cases, List, Terms };

// A typical case: when it applies, what to enter, how it is credited, what to mind.
struct HelpCaseCard {
    std::string title;
    std::string when;        // "Wann?"
    std::string entry;       // "Was eintragen?"
    std::string calculation; // "Wie wird gerechnet?"
    std::string note;        // "Worauf achten?"
};

// One numbered part of the terms of use.
struct HelpTermsPart {
    std::string title;
    std::vector<std::string> paragraphs;
};

struct HelpSection {
    HelpSectionKind kind = HelpSectionKind::List;
    std::string title;
    // The catalogue chapter ("Berechnungsgrundlage", "Info & Rechtliches",
    // "Rechtliches & Support"); empty for workflows and cases. Never displayed.
    std::string group;
    std::string intro;              // workflows only
    std::vector<std::string> items; // the steps of a workflow, the items of a list
    std::vector<HelpCaseCard> cards;
    std::vector<HelpTermsPart> terms;
};

// A topic of the help view (and, with its own list, of the info view): a button card
// with title and description that shows the named sections in this order.
struct HelpTopic {
    std::string_view key;
    std::string_view title;
    std::string_view description;
    std::vector<std::string_view> sections; // section titles
};

} // namespace taktwerk
