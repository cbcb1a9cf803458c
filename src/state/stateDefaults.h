// Default values of the state record: the record a first start begins with and
// the blank timetable pieces that views and normalisation create.
#pragma once

#include "calculations/json.h"

#include <string>

namespace taktwerk {

inline constexpr int DEFAULT_SCHOOL_YEAR_START = 2026;
inline constexpr const char* DEFAULT_CERTIFICATE_END_TIME = "10:40";

// A new state record with default members. Calendar lists (vacations, holidays,
// certificateDays) are empty and there is no scheduleHistory; normalisation fills
// in the derived members. Every call draws new identifiers.
Json createDefaultState();

// One schedule period "Stundenplan 1" covering the school year startYear/startYear+1,
// with empty week templates and one blank child "Kind 1".
Json blankSchedulePeriods(int startYear);

// A schedule child with a new id, the given name, no lead or lag, empty week
// templates and no studentId (normalisation assigns it).
Json blankScheduleChild(const std::string& name = "Kind");

} // namespace taktwerk
