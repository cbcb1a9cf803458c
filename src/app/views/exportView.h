// The export page ("Export"): a strip of three pills saying whether the active month
// and the school year still have open points, a note pointing to the warnings page
// when the school year has any, and one card per printable document with the button
// "PDF erstellen" (action printExport with the option's key). Printing is never
// refused: open points only colour the pills amber.
#pragma once

#include "calculations/json.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace taktwerk {

class Controller;
class Answer;

struct ExportOption {
    std::string_view key;
    std::string_view title;
    std::string_view description;
    std::string_view context;
};

// In display order.
extern const std::array<ExportOption, 6> EXPORT_OPTIONS;

// The context line of a card: "Aktueller Monat: Oktober 2026" for the month
// documents (`monthLabel` the active month's label), "Aktuelles Schuljahr:
// 2026/2027" for the school-year documents, else the context alone ("Allgemein").
std::string exportContextLabel(const ExportOption& option, std::string_view monthLabel, const Json& state);

// What the readiness strip reports.
struct ExportReadiness {
    std::size_t monthWarnings = 0; // the active month's warnings less acknowledged notices
    bool monthClosed = false;
    std::size_t schoolYearItems = 0; // the warnings page's items
};

// The inner HTML of #exportList: strip, note and cards.
std::string renderExportList(const ExportReadiness& readiness, std::string_view monthLabel,
                             const Json& state);

// Renders the view.
void renderExportPage(Controller& controller, Answer& answer);

} // namespace taktwerk
