// The fixed inputs of the store vectors: the test password, a wrong one, the day
// the records are repaired for, and a small but real state record (contract,
// timetable, a few entries whose notes hold umlauts, numbers with fractions).
// Both platforms build the same expected record from them.
#pragma once

#include "calculations/json.h"

namespace taktwerk::vectors {

// Test-only secrets of the vectors; they protect nothing but these files.
inline constexpr const char* PASSWORD = "Prüfvektor-Passwort 2026";
inline constexpr const char* WRONG_PASSWORD = "Prüfvektor-Passwort 2025";
// The password of the installation that imports the backup before the import.
inline constexpr const char* IMPORTING_PASSWORD = "Anderes Gerät, anderes Passwort";
inline constexpr const char* TODAY = "2026-11-20";
inline constexpr const char* CREATED_AT = "2026-11-20T09:30:00.000Z";

// The record as a user would have typed it in, before the repair.
Json enteredRecord();

// The record the program saves: enteredRecord() laid over a default record and
// repaired for TODAY, as unlock and import do with every record.
Json savedRecord();

// The record the program holds after unlocking the saved one: its stored text
// read back (numbers as the reader types them) and repaired again.
Json expectedRecord();

} // namespace taktwerk::vectors
