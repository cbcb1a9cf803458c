// The six printed documents of the export page. Each is built on demand from the
// current state record into the print area; nothing is stored. Every text reaches
// the markup through the escaping HTML builder.
//
// The month documents print the active month as the month sheet shows it (a closed
// month from its snapshot, with the names of the moment of closing); the year,
// works-agreement, timetable and help documents start with the common print header
// and always name the current profile.
#pragma once

#include "app/month/monthDisplay.h"
#include "calculations/json.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace taktwerk {

// The month sheet with its day rows, then the framed list of all the month's
// warnings (acknowledged notices included, "BV: " kept), each compacted.
std::string renderMonthExport(const Json& state, const MonthDisplay& month, std::string_view today);

// The month sheet without day rows (title, header, the three footer tables and the
// signature line), then the same warning list.
std::string renderMonthCompactExport(const Json& state, const MonthDisplay& month, std::string_view today);

// "Jahresauswertung": tiles and one row per month of the school-year overview.
std::string renderYearExport(const Json& state, std::string_view today);

// "Urlaubsprüfung nach Betriebsvereinbarung": the totals and one row per rule.
std::string renderBvExport(const Json& state, std::string_view today);

// "Stundenplan": certificate days, then every schedule period with its pupils'
// even and odd weeks side by side.
std::string renderScheduleExport(const Json& state, std::string_view today);

// "Anleitung und Berechnungsgrundlage": the header, then the help's printed sections.
std::string renderHelpExport(const Json& state, std::string_view today);

// The keys of the export options, in display order.
inline constexpr std::array<std::string_view, 6> EXPORT_KEYS{"month", "monthCompact", "year",
                                                             "bv",    "schedule",     "help"};

struct ExportDocument {
    std::string html;     // the inner HTML of the print area
    std::string fileName; // proposed PDF name: "Monatsnachweis-Oktober-2026.pdf"
};

// The document of `key` for the active month `monthKey`; nothing for an unknown key.
std::optional<ExportDocument> buildExportDocument(const Json& state, std::string_view key,
                                                  std::string_view monthKey, std::string_view today);

} // namespace taktwerk
