/*
 * Builds the export page. renderExportPage collects three readiness facts: the active month's
 * unacknowledged warnings, whether the month is closed, and the controller's school-year warning
 * items. renderExportList turns them into a strip of pills, an optional note and one card per
 * entry of EXPORT_OPTIONS. Each card's button sends the action printExport with the option key in
 * data-key, so the print handler chooses the document by key. The readiness figures only pick each
 * pill's class and wording and never hide a card.
 */
#include "app/views/exportView.h"

#include "app/clock.h"
#include "app/controller.h"
#include "app/htmlBuilder.h"
#include "app/month/monthDisplay.h"
#include "app/print/printParts.h"
#include "calculations/recordAccess.h"
#include "calculations/rules/warningSeverity.h"

#include <vector>

namespace taktwerk {

// The order here is the order of the cards. exportContextLabel checks the keys "month" and
// "monthCompact" literally, and the key also travels as data-key, so renaming one changes what is
// printed. A context of exactly "Aktuelles Schuljahr" is what adds the school-year label.
const std::array<ExportOption, 6> EXPORT_OPTIONS{{
    {"month", "Monatsnachweis",
     "Excel-nahes Monatsblatt mit Tagesraster, Monatsabschluss und Signaturbereich.", "Aktueller Monat"},
    {"monthCompact", "Monatsnachweis kompakt",
     "Nur Kopf- und Monatsabschlussdaten ohne einzelne Tageszeilen.", "Aktueller Monat"},
    {"year", "Jahresauswertung", "Übersicht über Soll, Plan, Ist, Auszahlung und Saldo je Monat.",
     "Aktuelles Schuljahr"},
    {"bv", "Urlaub Betriebsvereinbarung", "Prüfung der Urlaubstage am Ferienanfang mit Soll/Ist-Abgleich.",
     "Aktuelles Schuljahr"},
    {"schedule", "Stundenplan", "Stundenplan mit Zeugnistagen und allen hinterlegten Betreuungszeiträumen.",
     "Aktuelles Schuljahr"},
    {"help", "Berechnungsgrundlage", "Anleitung, Quellen, Rechenlogik und bewusste Unterschiede zur Excel.",
     "Allgemein"},
}};

namespace {

constexpr std::string_view WARNINGS_NOTE =
    "Vor dem Export empfiehlt sich ein Blick in die Warnungsseite. Der PDF-Export bleibt trotzdem für die "
    "private Kontrolle möglich.";

void pill(HtmlBuilder& html, bool ok, const std::string& text) {
    html.open("li");
    html.element("span", {{"class", ok ? "status-pill is-ok" : "status-pill is-open"}}, text);
    html.close();
}

// There are three pills in a fixed order. A count of zero gives the fixed "ohne offene" wording;
// otherwise the number is written in, so monthWarnings 3 gives "3 offene Punkte im Monat".
void readinessStrip(HtmlBuilder& html, const ExportReadiness& readiness) {
    html.open("ul", {{"class", "export-readiness"}, {"aria-label", "Stand vor dem Export"}});
    pill(html, readiness.monthWarnings == 0,
         readiness.monthWarnings == 0 ? "Monat ohne offene Hinweise"
                                      : std::to_string(readiness.monthWarnings) + " offene Punkte im Monat");
    pill(html, readiness.monthClosed, readiness.monthClosed ? "Monat abgeschlossen" : "Monat noch offen");
    pill(html, readiness.schoolYearItems == 0,
         readiness.schoolYearItems == 0
             ? "Schuljahr ohne offene Warnungen"
             : std::to_string(readiness.schoolYearItems) + " offene Punkte im Schuljahr");
    html.close();
}

void optionCard(HtmlBuilder& html, const ExportOption& option, std::string_view monthLabel,
                const Json& state) {
    // The id is built from the option key, such as "exportTitle-bv". The keys in EXPORT_OPTIONS
    // differ, so each heading id is unique, and both aria-labelledby and the button's
    // aria-describedby point to it.
    const std::string titleId = "exportTitle-" + std::string(option.key);
    html.open("article", {{"class", "export-card"}, {"aria-labelledby", titleId}});
    html.element("h3", {{"class", "export-card-title"}, {"id", titleId}}, option.title);
    html.element("p", {{"class", "export-card-context"}}, exportContextLabel(option, monthLabel, state));
    html.element("p", {{"class", "export-card-description"}}, option.description);
    html.element("button",
                 {{"type", "button"},
                  {"class", "primary"},
                  {"data-action", "printExport"},
                  {"data-key", std::string(option.key)},
                  {"aria-describedby", titleId}},
                 "PDF erstellen");
    html.close();
}

} // namespace

std::string exportContextLabel(const ExportOption& option, std::string_view monthLabel, const Json& state) {
    // Month documents always show the active month's label, such as "Aktueller Monat: Oktober
    // 2026", whatever their context text says.
    if (option.key == "month" || option.key == "monthCompact") {
        return std::string(option.context) + ": " + std::string(monthLabel);
    }
    // Any other option whose context equals the school-year text gets the label computed from
    // state. "Allgemein" falls through unchanged.
    if (option.context == "Aktuelles Schuljahr") {
        return std::string(option.context) + ": " + schoolYearLabel(state);
    }
    return std::string(option.context);
}

std::string renderExportList(const ExportReadiness& readiness, std::string_view monthLabel,
                             const Json& state) {
    HtmlBuilder html;
    readinessStrip(html, readiness);
    // The note depends only on school-year items; month warnings alone never show it.
    if (readiness.schoolYearItems > 0) {
        html.element("p", {{"class", "export-note"}}, WARNINGS_NOTE);
    }
    html.open("div", {{"class", "export-cards"}});
    for (const ExportOption& option : EXPORT_OPTIONS) {
        optionCard(html, option, monthLabel, state);
    }
    html.close();
    return html.str();
}

void renderExportPage(Controller& controller, Answer& answer) {
    const Json& state = controller.state();
    const std::string& monthKey = controller.viewState().activeMonth;
    MonthDisplay month(state, monthKey, localIsoDate(controller.clock().now()));

    std::vector<std::string> warnings;
    // Non-string entries in the result's warnings list are skipped, so only text warnings are
    // counted.
    for (const Json& warning : listMember(month.result(), "warnings")) {
        if (warning.is_string()) {
            warnings.push_back(warning.get<std::string>());
        }
    }
    ExportReadiness readiness;
    // Acknowledged notices are filtered out by school-year start, month key and the record's
    // acknowledgements before counting, so the pill shows only what remains.
    readiness.monthWarnings = filterAcknowledgedWarnings(schoolYearStartOf(state), monthKey, warnings,
                                                         memberOf(state, "warningAcknowledgements"))
                                  .size();
    readiness.monthClosed = month.isClosed();
    readiness.schoolYearItems = controller.collectWarningItems().size();
    answer.setRegion("exportList", renderExportList(readiness, textMember(month.result(), "label"), state));
}

} // namespace taktwerk
