// Closed months: the snapshot that freezes a month's result, header data and
// calendar when the user closes it, its completeness test and repair, the data
// steps of closing and reopening, and the order in which months are closed (in
// calendar order) and reopened (in reverse order).
//
// A complete snapshot is never recomputed, whatever its calculation version. An
// incomplete one (from an older record or a damaged backup) is not relied on: the
// month is computed live until ensureClosedMonthSnapshots rebuilds it.
#pragma once

#include "calculations/json.h"

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// True when the value is a usable closed-month snapshot: an object with key and
// label, whole year and month, non-negative hour totals, consistent dates, day
// credits, plan days, all 23 assignment kinds and the absence counters.
// headerSnapshot, calendarSnapshot and closed play no part.
bool closedSnapshotIsComplete(const Json& snapshot);

// {firstName, lastName, personnelNumber, studentNames} from the current profile.
Json closedMonthHeaderSnapshot(const Json& state);

// {vacations, holidays}: copies of the state's lists.
Json closedMonthCalendarSnapshot(const Json& state);

// Repairs, in place, the snapshots of all closed months: an incomplete snapshot is
// replaced by the month computed live; a missing header, calendar or running
// balance is added. `today` is the local date used for the live computation.
void ensureClosedMonthSnapshots(Json& state, std::string_view today);

// The data step of closing an open month: stores the snapshot (month result, running
// balance, header and calendar) and sets `closed` and `closedAt` (`nowTimestamp`,
// YYYY-MM-DDTHH:MM:SS.mmmZ). The checks before closing are the caller's.
void closeMonth(Json& state, std::string_view monthKey, std::string_view today,
                std::string_view nowTimestamp);

// The data step of reopening: `closed` false, `closedAt` "", no snapshot.
void reopenMonth(Json& state, std::string_view monthKey);

// Keys of earlier months that are still open and must be closed first; months that
// end before the first contract start are not required.
std::vector<std::string> earlierOpenMonthKeys(const Json& state, std::string_view monthKey);

// Keys of later months that are closed.
std::vector<std::string> laterClosedMonthKeys(const Json& state, std::string_view monthKey);

} // namespace taktwerk
