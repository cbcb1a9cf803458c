// The day table of the month view: per date a block with the date, weekday and plan
// at the left (staying in place while the table scrolls sideways) and the entry rows
// beside them (normal mode), or a card (compact mode). Each date stands in a slot of
// its own ("rows-2026-10-13"), so that an edit sends only the date it changed, and
// the browser leaves out of its drawing the dates that are not on screen. The
// block of a date is the jump target "day-2026-10-13".
#pragma once

#include "app/htmlBuilder.h"
#include "app/month/monthDisplay.h"
#include "app/viewState.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

struct MonthTableContext {
    const MonthDisplay& month;
    const std::map<std::string, TimeDraft>& drafts; // half-typed time pairs by entry id
    bool readOnly;
    std::set<std::string, std::less<>> warningDates; // dates named by the visible warnings
};

// The id of an entry's kind selector.
std::string assignmentSelectId(std::string_view entryId);
// The id of the date's slot and of its jump target.
std::string dateRowsId(std::string_view date);
std::string dateTargetId(std::string_view date);

// "day-block" with the kind of day ("weekend", ...) and "is-empty" for a date without entries.
std::string dayBlockClass(const MonthTableContext& context, std::string_view date, bool empty);
// "Abw. Plan" and the difference, bold when not zero; red or green when `coloured`.
void planDifferenceFigure(HtmlBuilder& html, double difference, bool coloured);

// A warning date, a date with entries, or a date whose plan difference is not zero.
bool isRelevantMonthDate(const MonthTableContext& context, std::string_view date);

// The inner HTML of the table: headings and one slot per date (normal mode), or one
// slot with a card per date (compact mode).
std::string renderMonthTable(const MonthTableContext& context, const std::vector<std::string>& dates,
                             bool compact);
// The inner HTML of the date's slot.
std::string renderDateRows(const MonthTableContext& context, std::string_view date);
std::string renderCompactDayRow(const MonthTableContext& context, std::string_view date);
void writeDateRows(HtmlBuilder& html, const MonthTableContext& context, std::string_view date);
void writeCompactDayRow(HtmlBuilder& html, const MonthTableContext& context, std::string_view date);

// The cells of an entry row, from the stored entry and its computed entry (null when
// the month result has none).
void renderEntryDuration(HtmlBuilder& html, const Json& entry, const Json* computed);
void renderPauseInput(HtmlBuilder& html, const Json& entry, const Json* computed);

// Minutes as "30 min"; negative or missing values count as 0.
std::string formatMinutes(const Json& minutes);

} // namespace taktwerk
