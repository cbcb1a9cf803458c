// "Alle Nutzerdaten löschen": the two questions before it and what it does. The
// state record becomes the empty user state of the current school year (active
// years and imported vacation calendars stay), the view state starts afresh on the
// master data page, and the record is written at once. Password, recovery and the
// confirmed system notices live outside the record and are not touched.
#pragma once

#include <string_view>

namespace taktwerk {

class Controller;

inline constexpr const char* RESET_QUESTION =
    "Alle eingegebenen Nutzerdaten wirklich löschen?\n"
    "\n"
    "Gelöscht werden Stammdaten, Kinder, Vertragsstunden, Stundenpläne, Monatsdaten, Einträge und "
    "Startsaldo.\n"
    "Passwort, Wiederherstellung und Schulkalender bleiben erhalten.\n"
    "\n"
    "Diese Aktion kann nur durch ein vorher exportiertes Backup rückgängig gemacht werden.";
inline constexpr const char* RESET_PROMPT = "Zur Bestätigung bitte LOESCHEN eingeben.";
inline constexpr const char* RESET_CANCELLED = "Löschen abgebrochen";
inline constexpr const char* RESET_DONE = "Alle Nutzerdaten gelöscht";

// Whether the typed text confirms: normalised like a recovery secret (trimmed,
// inner white space collapsed, lower case) it is "loeschen". "LÖSCHEN" is not.
bool isResetConfirmation(std::string_view typed);

// Replaces the record by the empty user state, resets the view state (the master
// data page shown, the info tab kept), writes the record and waits for the write,
// refills the selectors, reports "Alle Nutzerdaten gelöscht" and renders.
void resetUserData(Controller& controller);

} // namespace taktwerk
