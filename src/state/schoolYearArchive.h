// The school-year archive: the record holds one current school year in its
// year-dependent members (profile, contractPeriods, certificateEndTime, entries,
// monthSettings, schedulePeriods, vacations, holidays, certificateDays) and parks
// every other year the user has worked in under `schoolYearData`. The schedule
// history (`scheduleHistory`) keeps a copy of each year's timetable, taken when the
// year is left, for "Vorjahr übernehmen".
//
// Example: switching from 2026 to a never-used 2027 parks 2026 in the archive and
// starts 2027 without entries, with the profile and contract periods of 2026 and
// the 2026 timetable moved by one year (2026-08-01 becomes 2027-08-01).
#pragma once

#include "calculations/json.h"

#include <optional>
#include <string_view>

namespace taktwerk {

// Stores deep copies of the year-dependent members as the archive entry of `year`
// (the current school year when not given), replacing an older entry, then
// rememberSchedule for that year.
void rememberSchoolYear(Json& state, std::optional<int> year = std::nullopt);

// Stores cloneSchedulePeriods of the current schedule periods as the schedule
// history of `year` (the current school year when not given).
void rememberSchedule(Json& state, std::optional<int> year = std::nullopt);

// Fills the year-dependent members for `year`, which must already be the record's
// `schoolYearStart`: from the repaired archive entry when there is one, otherwise
// as a new year that keeps profile, contract periods and certificate end time and
// takes its timetable from the schedule history (the year itself, else
// `previousYear` moved into the year, else blank). `previousYear` defaults to the
// year before. Children are then bound to the students, entries regrouped and
// repaired, certificate days computed and closed-month snapshots completed (for
// `today`, where one must be rebuilt).
void restoreSchoolYear(Json& state, int year, std::optional<int> previousYear, std::string_view today);

// Repaired deep copies of the periods (normalizeSchedulePeriod with the record) with
// new ids for every period and child; validity dates stay as they are.
Json cloneSchedulePeriods(const Json& periods, const Json& state);

// The switch of the toolbar's selector, in memory: remembers the current year,
// makes `year` current and restores it, naming the year just left. The caller
// saves at once.
void switchSchoolYear(Json& state, int year, std::string_view today);

enum class PreviousScheduleCopy { Copied, NoneStored };

// "Vorjahr übernehmen": replaces the schedule periods by the history of the year
// before the current one, moved into the current year, and binds the children to
// the students. NoneStored (and nothing changes) when the history has no such year.
PreviousScheduleCopy copyPreviousSchedule(Json& state);

} // namespace taktwerk
