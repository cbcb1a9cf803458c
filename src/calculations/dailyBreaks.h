// The statutory break applied per day across all of a day's ordinary timed work.
//
// Entries that follow each other with gaps under 15 minutes form one work phase.
// A day needs the statutory break of its worked minutes in total (gaps of 15 minutes
// or more count toward it) and within every phase. The deducted minutes are taken
// from concrete entries, starting with the one that starts latest. Examples:
// 07:00-12:00 and 12:05-14:00 form one phase of 420 minutes, and its 30 minutes are
// taken from the second entry; 07:00-11:00 and 11:20-17:00 need 45 minutes in total,
// the gap covers 20, so 25 minutes are taken from the second entry.
#pragma once

#include "calculations/json.h"

namespace taktwerk {

// Not excluded, not bound to the timetable with stored hours, both times given with
// grossMinutes above 0, and no leave, sickness, pupil absence or class-trip kind.
bool isBreakableWorkEntry(const Json& computedEntry);

// The computed entries (a month's, ordered by date) in the same order, with the day
// rule applied to each date: breakable entries get the minutes assigned to them as
// `pauseMinutes` and their hours reduced; every entry of a date with breakable work
// gets the `dayBreak` record.
Json applyAutomaticDailyBreaks(const Json& computedEntries);
// The same on a list the caller hands over.
Json applyAutomaticDailyBreaks(Json&& computedEntries);

} // namespace taktwerk
