// Severity of month warnings and the user's acknowledgements of notices.
//
// A warning is a plain German text; its class is read from fixed fragments of the
// text: "error" blocks closing the month, "notice" can be confirmed as seen (and is
// then hidden), "warning" is everything else. Acknowledgements are stored in the
// state's `warningAcknowledgements` under "{start year}|{month key}|{warning}",
// e.g. "2026|oktober|BV: 14.10.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00.".
#pragma once

#include "calculations/json.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// Fragments that make a warning an error; any hit decides.
inline constexpr std::array<std::string_view, 18> ERROR_WARNING_PARTS{
    "überschneiden",
    "Ende liegt vor Beginn",
    "Klassenfahrt benötigt entweder keine Zeitangabe oder eine vollständige gültige Von/Bis-Zeit",
    "benötigt eine vollständige gültige Von/Bis-Zeit",
    "kein Vertragszeitraum",
    "Mehrere ganztägige Abwesenheiten",
    "Ganztägige Abwesenheit und tatsächliche Arbeitszeit",
    "Klassenfahrt und weitere tatsächliche Arbeitszeit",
    "Übernachtung und weitere tatsächliche Arbeitszeit",
    "Urlaubsanspruch überschritten",
    "Gültig-bis-Datum fehlt",
    "konkreten Arbeitstage für Sollzeit und Urlaub auswählen",
    "kein vollständiger Ferienkalender hinterlegt",
    "Automatischer Schulassistenz-Eintrag ist nicht mehr aktuell",
    "Automatischer Schulassistenz-Eintrag passt nicht mehr",
    "unbekannte Zuordnung",
    "Eintrag mit Uhrzeit ohne Zuordnung",
    "Negativer Wert",
};

// Fragments that make a warning that is no error a notice the user may acknowledge.
inline constexpr std::array<std::string_view, 6> ACKNOWLEDGABLE_WARNING_PARTS{
    "Klassenfahrt-Plusstunden ggf. im Folgemonat auszahlen.",
    "Klassenfahrt überschreitet 12 Stunden; für die Gutschrift werden maximal 12 Stunden berücksichtigt.",
    "Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00.",
    "Eintrag liegt auf einem Feiertag.",
    "Urlaub wird wegen Krank nicht als Urlaubstag gezählt und muss nachgeholt werden.",
    "wurde eingetragen, obwohl keine geplante Schulassistenz vorhanden ist; Eintrag bitte prüfen.",
};

// The warnings of one month, as the warnings collection hands them to pruning.
struct MonthWarningGroup {
    std::string monthKey;
    std::vector<std::string> warnings;
};

// True when the text, with one leading "BV: " removed, contains an acknowledgeable fragment.
bool isAcknowledgableWarning(std::string_view warning);
// The same for any JSON value, taken as text (a string as it is, anything else as its JSON text).
bool isAcknowledgableWarning(const Json& warning);
inline bool isAcknowledgableWarning(const std::string& warning) {
    return isAcknowledgableWarning(std::string_view(warning));
}
inline bool isAcknowledgableWarning(const char* warning) {
    return isAcknowledgableWarning(std::string_view(warning));
}

// "error", "notice" or "warning"; the error fragments win over the notice fragments.
std::string warningSeverity(std::string_view warning);
std::string warningSeverity(const Json& warning);
inline std::string warningSeverity(const std::string& warning) {
    return warningSeverity(std::string_view(warning));
}
inline std::string warningSeverity(const char* warning) {
    return warningSeverity(std::string_view(warning));
}

// The warnings of severity "error", in their order.
std::vector<std::string> blockingMonthErrors(const std::vector<std::string>& warnings);
// The same over a JSON list of warnings; anything that is not a list gives none.
std::vector<std::string> blockingMonthErrors(const Json& warnings);

// "{startYear}|{monthKey}|{warning}".
std::string warningAcknowledgementKey(int startYear, std::string_view monthKey, std::string_view warning);

// The warnings without the acknowledged notices, order kept. A notice counts as
// acknowledged when the store holds a truthy value under its key.
std::vector<std::string> filterAcknowledgedWarnings(int startYear, std::string_view monthKey,
                                                    const std::vector<std::string>& warnings,
                                                    const Json& acknowledgements);

// A new store without the keys of this school year that no current notice produces;
// keys of other school years are kept untouched.
Json pruneWarningAcknowledgements(const Json& acknowledgements, int startYear,
                                  const std::vector<MonthWarningGroup>& groups);

} // namespace taktwerk
