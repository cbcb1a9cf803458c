// The figures of the month sheet that are not in the month result itself: the
// sheet's own number formats, the two contract labels of its header, the date lists
// and counts of its absence table and the running balance of its month account. The
// month sheet on screen and the printed month documents read them from here.
//
// Example: a month whose accounting dates have 27 and 30 weekly hours shows
// "wechselnd" as its contract hours; one with 19.5 hours throughout shows "19,5".
// An "Urlaub" and a "Krank" entry on the same accounting date list the date under
// "Krank" only, because sickness stops leave from counting on that day.
#pragma once

#include "calculations/json.h"

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// A stored number in German notation with at most two decimals and no trailing
// zeros: 19.5 -> "19,5", 39 -> "39", 1234.567 -> "1.234,57". Anything that is not a
// finite number counts as 0.
std::string formatPlainNumber(const Json& value);

// A break in minutes: "" for a missing or empty value, "0" for zero or anything that
// does not read as a number, else the number and " min" ("30 min").
std::string formatPauseValue(const Json& value);

// The dates as date texts joined by ", "; "-" when there are none.
std::string formatDateList(const std::vector<std::string>& isoDates);

// "Vertragl. Std./Woche": "wechselnd" when the accounting dates have different
// weekly hours, else the one value as a plain number; without any value in the
// result, the contract hours of the month's first accounting date (or first date).
std::string contractHoursLabelForMonth(const Json& state, const Json& monthResult);

// "Arbeitstage/Woche": "wechselnd" when the accounting dates have different
// working-weekday lists, else the number of working weekdays; without lists the
// profile's `workDays`, or "5".
std::string workDaysLabelForMonth(const Json& state, const Json& monthResult);

// The header of the sheet, from a closed month's `headerSnapshot`, otherwise from
// the current profile.
struct MonthSheetHeader {
    std::string name;         // first and last name; "-" when both are empty
    std::string studentNames; // "-" when empty
    std::string contractHours;
    std::string workDays;
    std::string monthName; // "März"
    std::string year;      // "2027"
};
MonthSheetHeader monthSheetHeader(const Json& state, const Json& monthResult);

// Dates of the month's computed entries by kind; each list distinct and ascending.
struct MonthAssignmentDateLists {
    std::vector<std::string> accountingDates; // the month result's accountingDates
    std::vector<std::string> sickDates;       // "Krank" on an accounting date
    // On accounting dates only; "Urlaub" and "Urlaub flexibel" leave the sick dates out.
    std::vector<std::string> urlaub;
    std::vector<std::string> urlaubFlexibel;
    std::vector<std::string> regeneration;
    std::vector<std::string> sonderurlaub;
    std::vector<std::string> krank;
    std::vector<std::string> kindKrank; // "eigenes Kind krank" or "Kind krank"
    // On any date, also on weekends and in the vacations.
    std::vector<std::string> studentSick; // "Schüler krank"
    std::vector<std::string> sba;         // "SbA"
};
MonthAssignmentDateLists monthAssignmentDateLists(const Json& monthResult);

struct MonthSheetDetailStats {
    int regenerationInVacation = 0; // regeneration dates that are school vacation days
    int regenerationInSchool = 0;   // absenceDays.regeneration less the above, at least 0
    int studentSickDays = 0;        // length of studentSick
    int sbaDays = 0;                // length of sba
};
// The vacation days are a closed month's calendarSnapshot, else the state's.
MonthSheetDetailStats monthSheetDetailStats(const Json& state, const Json& monthResult,
                                            const MonthAssignmentDateLists& lists);

// "Stundensaldo gesamt": a closed month's frozen cumulativeSaldo; else the month's
// running balance in the school-year overview (computed only then, on `today`);
// else the month's own balance.
double monthRunningBalance(const Json& state, const Json& monthResult, std::string_view today);

} // namespace taktwerk
