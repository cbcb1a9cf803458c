// The works agreement's vacation rule ("BV"): annual leave is planned at the start
// of the school vacations, "Herbst 5 Tage, Weihnachten 5 Tage, Ostern 5 Tage, Sommer
// Restanspruch". This module finds the dates the rule expects as "Urlaub", which of
// them are entered, which are missing, how much leave is used and whether the
// entitlement is exceeded; and it enters the missing leave days.
//
// Example, school year 2026 with the built-in calendar and 30 days: autumn expects
// 2026-10-12 to 2026-10-16; Christmas 2026-12-23, 28, 29, 30 and 2027-01-04 (the
// holidays are skipped); Easter 2027-03-22 to 25 and 30; summer the remaining 15
// workdays from 2027-07-08. A sick day inside the leave moves the expectation on to
// the next qualifying day of the block.
#pragma once

#include "calculations/dayPlanCache.h"
#include "calculations/entries.h"
#include "calculations/json.h"
#include "calculations/scheduleCopy.h"

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

inline constexpr std::string_view BV_RULE_LABEL = "BV_2023-04 Schulassistenz";
inline constexpr std::string_view BV_RULE_TEXT =
    "Urlaub wird als Vorschlag und Prüfung am Anfang der Ferien geplant: Herbst 5 Tage, Weihnachten 5 "
    "Tage, Ostern 5 Tage, Sommer Restanspruch.";

// The record {label, rule} handed out as `source` of every status.
Json bvRuleSource();

struct VacationRuleResult {
    std::string kind;          // "autumn", "christmas", "easter", "summer"
    std::string label;         // "Herbstferien", "Weihnachtsferien", "Osterferien", "Sommerferien"
    std::string status = "ok"; // "ok", "missing" or "abweichend"
    std::vector<std::string> expectedDates;
    std::vector<std::string> actualDates;    // counted "Urlaub" dates inside the rule's block
    std::vector<std::string> missingDates;   // expected dates without counted leave
    std::vector<std::string> displacedDates; // leave later in the block while dates are missing
};

struct VacationRuleStatus {
    std::vector<VacationRuleResult> rules; // autumn, christmas, easter, summer
    std::vector<std::string> expectedDates;
    std::vector<std::string> actualPlannedDates;
    std::vector<std::string> missingDates; // rule by rule
    std::vector<std::string> flexibleDates;
    std::vector<std::string> flexibleOutsideVacationDates;
    std::vector<std::string> usedVacationDates;
    double overbookedTotal = 0.0;
    std::vector<std::string> overbookedDates;
    int regenerationTotal = 0;
    int specialLeaveTotal = 0;
    std::string status = "ok";
    double entitlement = 0.0; // the entitlement the status was computed with
};

// The record with the members {source, rules, expectedDates, actualPlannedDates,
// missingDates, expectedTotal, actualTotal, missingTotal, flexibleDates,
// flexibleTotal, flexibleOutsideVacationDates, flexibleOutsideVacationTotal,
// usedVacationDates, usedTotal, overbookedTotal, overbookedDates, regenerationTotal,
// specialLeaveTotal, status}.
Json toJson(const VacationRuleStatus& status);

// The vacation rule status of the state's school year.
VacationRuleStatus computeVacationRuleStatus(const Json& state);
VacationRuleStatus computeVacationRuleStatus(DayPlanCache& plan);

// The test for the entries the rule reads: the school year's leave, sickness,
// regeneration and special leave with a valid date inside the school-year window.
class VacationRuleEntryFilter {
  public:
    explicit VacationRuleEntryFilter(const Json& state);
    bool accepts(std::string_view date, std::string_view assignment) const;

  private:
    std::string m_first; // YYYY-08-01 of the start year
    std::string m_last;  // YYYY-08-31 of the following year
};

// computeVacationRuleStatus with the accepted entries already collected from the
// state, in the order of its stored lists (for callers that pass over the entries
// anyway).
VacationRuleStatus computeVacationRuleStatus(DayPlanCache& plan, const EntryRefs& ruleEntries);

// The dates the rule plans as leave (sick days not excluded), ascending.
std::vector<std::string> computeDefaultVacationDates(const Json& state);

struct MissingVacationEntries {
    Json state;                     // a changed deep copy
    int created = 0;                // number of new entries
    std::vector<std::string> dates; // their dates, in creation order
};

// Enters "Urlaub" on every missing expected date that has no entry and lies in an
// open month of the school year; the given state is not changed.
MissingVacationEntries applyMissingBvVacationEntries(const Json& state, const IdGenerator& newId);

} // namespace taktwerk
