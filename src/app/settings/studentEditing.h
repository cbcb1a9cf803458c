// The rules of the pupil list in the master data. Every change binds the timetable
// to the pupils again (one schedule child per pupil in every schedule period of the
// current school year, named after the pupil), so a renamed pupil is renamed in
// every timetable at once, a new pupil gets an empty timetable in every period, and
// a removed pupil's timetables disappear; archived school years keep theirs.
#pragma once

#include "app/settings/settingsEdit.h"
#include "calculations/json.h"
#include "calculations/scheduleCopy.h"
#include "security/result.h"

#include <string>
#include <string_view>

namespace taktwerk {

inline constexpr std::string_view UNKNOWN_STUDENT_MESSAGE = "Unbekanntes Kind.";
inline constexpr std::string_view LAST_STUDENT_MESSAGE = "Das einzige Kind kann nicht entfernt werden.";

// The pupils' non-empty names in order, joined by ", " (print headers).
std::string studentDisplayName(const Json& state);

// Stores the text as the name of the pupil `studentId` and renames its timetables.
// Not re-rendered. Fails for an unknown pupil.
Result<SettingsEdit> renameStudent(Json& state, std::string_view studentId, const std::string& name);

// Appends a pupil with a new id and an empty name; every schedule period gains an
// empty timetable for it. Rendered again.
SettingsEdit addStudent(Json& state, const IdGenerator& newId);

// Removes the pupil `studentId` with its timetables, once `confirmed`; before that
// the edit asks "{name} wirklich entfernen? ..." ("dieses Kind" without a name).
// Fails for an unknown pupil and for the only one.
Result<SettingsEdit> deleteStudent(Json& state, std::string_view studentId, bool confirmed);

} // namespace taktwerk
