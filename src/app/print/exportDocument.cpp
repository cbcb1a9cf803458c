// Which document a key of the export page prints, and the PDF file name proposed
// for it: the month documents carry the active month's German name and year
// ("Monatsnachweis-März-2027.pdf"), the others the school year.
#include "app/print/printDocuments.h"
#include "calculations/recordAccess.h"

#include <algorithm>

namespace taktwerk {

namespace {

// "Oktober 2026" -> "Oktober-2026".
std::string fileNamePart(std::string_view label) {
    std::string part(label);
    std::replace(part.begin(), part.end(), ' ', '-');
    return part;
}

} // namespace

std::optional<ExportDocument> buildExportDocument(const Json& state, std::string_view key,
                                                  std::string_view monthKey, std::string_view today) {
    const int startYear = schoolYearStartOf(state);
    const std::string yearPart = std::to_string(startYear) + "-" + std::to_string(startYear + 1);
    if (key == "month" || key == "monthCompact") {
        MonthDisplay month(state, monthKey, today);
        std::string monthPart = fileNamePart(textMember(month.result(), "label"));
        if (key == "month") {
            return ExportDocument{renderMonthExport(state, month, today),
                                  "Monatsnachweis-" + monthPart + ".pdf"};
        }
        return ExportDocument{renderMonthCompactExport(state, month, today),
                              "Monatsnachweis-kompakt-" + monthPart + ".pdf"};
    }
    if (key == "year") {
        return ExportDocument{renderYearExport(state, today), "Jahresauswertung-" + yearPart + ".pdf"};
    }
    if (key == "bv") {
        return ExportDocument{renderBvExport(state, today),
                              "Urlaub-Betriebsvereinbarung-" + yearPart + ".pdf"};
    }
    if (key == "schedule") {
        return ExportDocument{renderScheduleExport(state, today), "Stundenplan-" + yearPart + ".pdf"};
    }
    if (key == "help") {
        return ExportDocument{renderHelpExport(state, today), "Berechnungsgrundlage-" + yearPart + ".pdf"};
    }
    return std::nullopt;
}

} // namespace taktwerk
