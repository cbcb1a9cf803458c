// The two fixed catalogues of the state record: the thirteen accounting months of
// a school year and the 23 assignment kinds an entry can carry.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace taktwerk {

struct MonthRow {
    std::string_view key;   // month key used in entries and monthSettings ("maerz")
    std::string_view label; // German display label ("März")
    int month;              // [1, 12]
    int yearOffset;         // [0, 1]; calendar year = schoolYearStart + yearOffset
};

// August of the start year to August of the following year; August occurs twice.
inline constexpr std::array<MonthRow, 13> MONTH_SEQUENCE{{
    {"august", "August", 8, 0},
    {"september", "September", 9, 0},
    {"oktober", "Oktober", 10, 0},
    {"november", "November", 11, 0},
    {"dezember", "Dezember", 12, 0},
    {"januar", "Januar", 1, 1},
    {"februar", "Februar", 2, 1},
    {"maerz", "März", 3, 1},
    {"april", "April", 4, 1},
    {"mai", "Mai", 5, 1},
    {"juni", "Juni", 6, 1},
    {"juli", "Juli", 7, 1},
    {"august2", "August", 8, 1},
}};

// In the order of selection lists and per-assignment totals.
inline constexpr std::array<std::string_view, 23> ASSIGNMENTS{
    "Schulassistenz",
    "Urlaub",
    "Urlaub flexibel",
    "Regenerationstag",
    "Sonderurlaub",
    "Krank",
    "eigenes Kind krank",
    "Kind krank",
    "Schüler krank",
    "SbA",
    "Verfügungsstd./Transferz.",
    "Schulveranstaltung",
    "HPG",
    "Fortbildung",
    "DB",
    "Fahrzeiten",
    "Sonstiges",
    "Vertretung",
    "Abw. Schul-Schülerbedingt",
    "Abweichung IA-bedingt",
    "Klassenfahrt",
    "Klassenfahrt Abreise",
    "Übernachtung",
};

// The row of a month key, or nothing for an unknown key.
std::optional<MonthRow> monthRowByKey(std::string_view key);

// The position of a month key in MONTH_SEQUENCE [0, 12], or -1 for an unknown key.
int monthIndex(std::string_view key);

} // namespace taktwerk
