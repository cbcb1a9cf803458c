// What the month view, the month sheet and the month print documents show of one
// month: its result (computed live, or the frozen snapshot of a closed month), the
// entries on display and, for each date, the plan, the credited hours, the
// difference between the two and the kind of day. Every figure comes from the
// month result; this class only looks values up and puts them together.
//
// Example: a school day planned 08:00-13:40 (5.6667 h) and credited 5,67 h has a
// plan difference of about 0.0033 h, which counts as zero (below 0.005 h).
#pragma once

#include "calculations/dateSet.h"
#include "calculations/json.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// A difference below this many hours counts as zero wherever a month is shown.
inline constexpr double DISPLAY_ZERO_HOURS = 0.005;

// The timetable plan of one date as the month shows it.
struct PlanDay {
    std::string from;
    std::string to;
    double pauseMinutes = 0;
    double hours = 0;    // unrounded
    std::string special; // "Zeugnisausgabe" on the certificate day
};

struct DayKind {
    bool weekend = false;
    bool holiday = false;
    bool vacation = false;
};

// The classes that colour a row or card by its kind of day ("weekend holiday"),
// empty for an ordinary day.
std::string dayKindClasses(const DayKind& kind);

class MonthDisplay {
  public:
    // The month `monthKey` of the state's school year as computed on `today`.
    MonthDisplay(const Json& state, std::string_view monthKey, std::string_view today);
    // The same for a month result computed before.
    static MonthDisplay withResult(const Json& state, std::string_view monthKey, Json monthResult);
    // It looks into its result and the state by pointer: moving keeps them, copying would not.
    MonthDisplay(const MonthDisplay&) = delete;
    MonthDisplay& operator=(const MonthDisplay&) = delete;
    MonthDisplay(MonthDisplay&&) = default;
    MonthDisplay& operator=(MonthDisplay&&) = default;

    const Json& result() const { return m_result; }
    const std::string& monthKey() const { return m_monthKey; }
    // The result is a closed month's snapshot.
    bool isClosed() const;
    // Every date of the calendar month, ascending.
    const std::vector<std::string>& dates() const { return m_dates; }

    // The entries on display of the date, in their stored order: the snapshot's
    // computed entries for a closed month, else the state's entries of the month.
    const std::vector<const Json*>& entriesOn(std::string_view date) const;
    bool hasEntries(std::string_view date) const { return !entriesOn(date).empty(); }
    // The computed entry of this id in the month result, or nullptr.
    const Json* computedEntry(std::string_view id) const;

    PlanDay planDay(std::string_view date) const;
    double plannedHours(std::string_view date) const { return planDay(date).hours; }
    // The planned hours as hours text, with " · " and the special day's text.
    std::string planLabel(std::string_view date) const;
    // The hours the date is credited with; 0 without a day credit.
    double actualHours(std::string_view date) const;
    // Actual less planned hours; 0 when smaller than DISPLAY_ZERO_HOURS.
    double planDifference(std::string_view date) const;
    DayKind dayKind(std::string_view date) const;

  private:
    struct ComputedResult {
        Json result;
    };
    MonthDisplay(const Json& state, std::string_view monthKey, ComputedResult computed);
    void index(const Json& state);

    Json m_result;
    std::string m_monthKey;
    const Json* m_state;
    std::vector<std::string> m_dates;
    std::map<std::string, std::vector<const Json*>, std::less<>> m_entriesByDate;
    std::map<std::string, const Json*, std::less<>> m_computedById;
    std::map<std::string, double, std::less<>> m_creditedByDate;
    DateSet m_holidays;
    DateSet m_vacations;
};

} // namespace taktwerk
