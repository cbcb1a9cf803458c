// Certificate days ("Zeugnistage"): the last school day before the half-year
// vacation and the last school day before the summer vacation. On these days every
// pupil's timetable ends at the certificate end time (default 10:40).
//
// Always computed from the calendar copies of the state; the stored
// `certificateDays` list is never read. Example, school year 2026 with the built-in
// calendar: 2027-01-29 and 2027-07-07.
#pragma once

#include "calculations/dateSet.h"
#include "calculations/json.h"

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

inline constexpr std::string_view DEFAULT_CERTIFICATE_TIME = "10:40";

// The list of certificate day records {id, label, date, endTime}, half-year first;
// empty when the school year has no vacation calendar. Reads `schoolYearStart`,
// `vacations`, `holidays`, `certificateEndTime` and `vacationCalendarImports`.
Json computeCertificateDays(const Json& state);

// The same with the state's vacation and holiday sets already read (for callers that
// need them anyway, such as the timetable lookup).
Json computeCertificateDays(const Json& state, const DateSet& vacations, const DateSet& holidays);

// computeCertificateDays of a state made of just these values.
Json defaultCertificateDays(int startYear, const std::vector<std::string>& vacations = {},
                            const std::vector<std::string>& holidays = {},
                            std::string_view endTime = DEFAULT_CERTIFICATE_TIME);

// True when the block (ascending vacation dates) starts from (Y+1)-01-15 to (Y+1)-02-28.
bool isHalfYearVacationGroup(const Json& state, const std::vector<std::string>& block);

// True when the block starts from (Y+1)-06-15 to (Y+1)-08-15.
bool isSummerVacationGroup(const Json& state, const std::vector<std::string>& block);

// The latest day before the date that is no Saturday, Sunday, vacation day or
// holiday of the state; "" for an invalid date.
std::string previousSchoolDay(std::string_view isoDate, const Json& state);

} // namespace taktwerk
