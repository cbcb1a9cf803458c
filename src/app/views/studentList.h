// The pupil list of the master data view ("Betreute Kinder"): one row per pupil
// with its caption, its name field and, while there is more than one pupil, the
// button that removes it.
#pragma once

#include "calculations/json.h"

#include <string>
#include <string_view>

namespace taktwerk {

// The id of the name field of the pupil `studentId`.
std::string studentNameFieldId(std::string_view studentId);

// The inner HTML of `studentEditor`.
std::string renderStudents(const Json& state);

} // namespace taktwerk
