// The month sheet ("Monatsblatt"): one accounting month read-only in the layout of
// the employer's paper timesheet "Stundennachweis Mobile Assistenzdienste". A
// header with name, pupils, weekly contract hours and working days; a grid with a
// block of at least six rows per date (the timetable plan, then the day's entries,
// then empty rows); a footer with the cover-sheet totals, the month account and the
// absences with their check values, and two signature captions.
//
// The month view shows it in its tab "Monatsblatt"; the two printed month documents
// print it with and without the grid. A closed month shows its frozen snapshot with
// the names and the calendar of the moment of closing.
#pragma once

#include "app/month/monthDisplay.h"
#include "calculations/json.h"

#include <string>
#include <string_view>

namespace taktwerk {

enum class MonthSheetDays { Included, Omitted };

// The inner HTML of the element that shows the sheet. `today` is the local date on
// which the running balance of an open month is computed.
std::string renderMonthSheet(const Json& state, const MonthDisplay& month, std::string_view today,
                             MonthSheetDays days = MonthSheetDays::Included);

} // namespace taktwerk
