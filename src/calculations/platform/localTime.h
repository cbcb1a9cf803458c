// The calendar fields of a moment in the local time zone of the system, from the
// C library of the platform (localtime_r on POSIX systems, localtime_s on
// Windows); the build picks one implementation file per platform.
#pragma once

#include <ctime>

namespace taktwerk::platform {

// Fills `local` with the local time of `seconds`; false when the moment cannot
// be represented.
bool toLocalTime(std::time_t seconds, std::tm& local);

} // namespace taktwerk::platform
