// Daily credit: how many hours one date contributes to the month's actual hours.
//
// The rules weigh the timetable plan against what was entered; the first rule that
// applies decides and is recorded as `mode`: a full-day absence credits its absence
// hours ("absence"); a class trip or overnight stay its fixed hours, a deviation or a
// lone training its actual time ("actual-replaces-plan"); a pupil's absence the plan
// ("student-absence", with a substitution "student-absence-substitution"); a
// substitution the larger of plan and its time ("substitution"); school work beyond
// the plan the span of both ("school-plus-plan"); ordinary work the larger of plan
// and actual time plus direct activities ("max-plan-actual"), counted once where
// they overlap the plan ("plan-plus-direct-union"); else nothing ("empty").
// Example: plan 08:00-13:40 and a "DB" entry 14:00-16:00 credit 7.5 hours: the
// 20-minute gap covers only 20 of the 30 minutes break that 460 minutes need.
#pragma once

#include "calculations/dayPlanCache.h"
#include "calculations/entries.h"
#include "calculations/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

struct DayCredit {
    std::string date;
    double plannedHoursRaw = 0.0;
    double creditedHoursRaw = 0.0;
    double planExtendingHoursRaw = 0.0;        // span of plan and plan-extending entries less the break
    double planActualDifferenceHoursRaw = 0.0; // part of that span not covered by those entries
    double studentAbsenceHoursRaw = 0.0;       // planned hours credited because the pupil was absent
    std::string mode = "empty";
};

// The record with the five raw values, the same five rounded by round2, and `mode`.
Json toJson(const DayCredit& credit);

// An overlap of a direct activity with the plan of a day without school-assistance entry.
struct PlanOverlapNotice {
    std::string from;
    std::string to;
    std::string assignment; // "Eintrag" when empty
};

// The day credit of the date from the day's computed entries (after the day rule).
DayCredit computeDayCredit(const Json& state, std::string_view isoDate, const Json& dayEntries);
DayCredit computeDayCredit(DayPlanCache& plan, std::string_view isoDate, const EntryRefs& dayEntries);

// Span from the earliest to the latest of plan and timed "Abw. Schul-Schülerbedingt"
// entries, less its statutory break, in hours; 0 without such entries.
double combinedPlanSpanHours(const Json& state, std::string_view isoDate, const Json& dayEntries);
double combinedPlanSpanHours(DayPlanCache& plan, std::string_view isoDate, const EntryRefs& dayEntries);

// The plan plus the time of direct activities and unbound school work outside it,
// less the break the union still needs; nothing without plan or direct entries.
std::optional<double> combinedPlanAndDirectCreditHours(const Json& state, std::string_view isoDate,
                                                       const Json& dayEntries);
std::optional<double> combinedPlanAndDirectCreditHours(DayPlanCache& plan, std::string_view isoDate,
                                                       const EntryRefs& dayEntries);

// Overlaps of direct activities and training with the plan on a day without a timed
// "Schulassistenz" entry.
std::vector<PlanOverlapNotice> implicitPlanDirectOverlaps(const Json& state, std::string_view isoDate,
                                                          const Json& dayEntries);
std::vector<PlanOverlapNotice> implicitPlanDirectOverlaps(DayPlanCache& plan, std::string_view isoDate,
                                                          const EntryRefs& dayEntries);

// 0 without a valid, not excluded "Vertretung" entry; else the larger of the planned
// hours and the sum of those entries' hours.
double substitutionHoursForDay(const Json& state, std::string_view isoDate, const Json& dayEntries);
double substitutionHoursForDay(DayPlanCache& plan, std::string_view isoDate, const EntryRefs& dayEntries);

} // namespace taktwerk
