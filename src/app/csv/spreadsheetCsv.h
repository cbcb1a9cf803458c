// "CSV für Tabellenkalkulation": the active month and the school year as CSV text
// (csvText.h: UTF-8 with byte order mark, semicolons, decimal comma, CR LF), with the
// same figures as the printed month sheet and year evaluation. The export page and
// `taktwerk-calc csv` both write their text here.
//
// Month: a heading line, then for every date of the month (all dates, as on the
// printed sheet) first one day line and then one line per displayed entry of that
// date (a closed month: the entries of its snapshot). The column "Zeile" tells them
// apart:
//
//   Datum;Tag;Zeile;Zuordnung;von;bis;Pause abgezogen (min);Stunden;Tätigkeit;Notiz;Plan (h);Ist (h);Abw.
//   Plan (h) 01.09.2026;Di;Tag;;08:00;13:40;0;;;;5,67;7,50;1,83
//   01.09.2026;Di;Eintrag;Schulassistenz;08:00;13:40;0;5,67;;;;;
//   01.09.2026;Di;Eintrag;DB;14:00;16:00;0;2,00;Elterngespräch;;;;
//
// A day line carries the timetable plan of the date (von, bis and its break, and the
// special day's text such as "Zeugnisausgabe" under Tätigkeit), the planned hours,
// the hours credited for the day ("Ist") and their difference, below 0,005 h written
// as 0,00 (as on the sheet). An entry line carries the entry's kind, times, the break
// deducted from it by the daily break rule, its hours, activity and note; its plan
// columns stay empty. Summing "Stunden" over the entry lines gives the entries' hours,
// summing "Ist (h)" over the day lines the month's actual hours.
//
// Year: a heading line and the thirteen rows of the school-year overview with the
// columns of the printed year evaluation (Monat, Vertrag-Soll, Planzeit, Ist,
// ausbezahlt, Saldo Monat, Saldo gesamt, Urlaub, Krank, SK/SbA, Vertretung, DB,
// Fahrzeit, Sonstiges): hours as decimal numbers, days as counts.
#pragma once

#include "calculations/json.h"

#include <string>
#include <string_view>

namespace taktwerk {

class MonthDisplay;

// The month `monthKey` of the state's school year as computed on `today`.
std::string monthCsv(const Json& state, std::string_view monthKey, std::string_view today);
// The same for a month already put together for display.
std::string monthCsv(const MonthDisplay& month);

// The thirteen months of the school year as computed on `today`.
std::string yearCsv(const Json& state, std::string_view today);
// The same from the rows of computeOverview.
std::string yearCsvFromOverview(const Json& overviewRows);

// "Monatsnachweis-Oktober-2026.csv": the month's name and calendar year in the
// state's school year.
std::string monthCsvFileName(const Json& state, std::string_view monthKey);
// "Jahresauswertung-2026-2027.csv".
std::string yearCsvFileName(const Json& state);

} // namespace taktwerk
