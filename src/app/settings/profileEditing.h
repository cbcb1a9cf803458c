// The rules of the profile fields in the master data: the names stored as typed,
// the standard contract hours and the vacation entitlement as numbers of at least
// 0, the opening balance as any finite number, and the working weekdays for target
// time and vacation, of which at least one stays ticked.
//
// Example: emptying "Standard-Vertragsstunden" stores 0 (not the empty number "");
// typing -5 stores 0 and the field shows 0; "Startsaldo" keeps -12.5.
#pragma once

#include "app/settings/settingsEdit.h"
#include "calculations/json.h"
#include "security/result.h"

#include <string>
#include <string_view>

namespace taktwerk {

inline constexpr std::string_view LAST_WORK_WEEKDAY_MESSAGE =
    "Mindestens ein regelmäßiger Arbeitstag muss ausgewählt sein";

enum class ProfileTextField { FirstName, LastName };
enum class ProfileNumberField { ContractHours, VacationDays, OpeningBalance };

// The profile member a field edits ("firstName", "contractHours", ...), which is
// also the id of its field on the page.
std::string_view profileMemberName(ProfileTextField field);
std::string_view profileMemberName(ProfileNumberField field);

// Stores the text as typed. Not re-rendered.
SettingsEdit setProfileText(Json& state, ProfileTextField field, const std::string& text);

// Stores the typed number: an empty field counts as 0. The opening balance keeps any
// finite number (0 when unreadable); the contract hours and the vacation days store
// the larger of 0 and the number ("" when unreadable), and a negative input shows 0
// in the field. Not re-rendered.
SettingsEdit setProfileNumber(Json& state, ProfileNumberField field, const std::string& typed);

// Ticks or unticks the weekday 1 (Monday) .. 5 (Friday) and stores the ticked days
// as `workWeekdays` with their number as `workDays`; the view is rendered again.
// Unticking the last ticked day is refused: the box is ticked again, with
// LAST_WORK_WEEKDAY_MESSAGE. Fails with UNKNOWN_WEEKDAY_MESSAGE for a weekday
// outside 1..5.
Result<SettingsEdit> setProfileWorkWeekday(Json& state, int weekday, bool ticked);

} // namespace taktwerk
