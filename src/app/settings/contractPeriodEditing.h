// The rules of the contract-period list in the master data: the fields of a period
// (label, validity dates, weekly hours), its working weekdays, of which at least one
// stays ticked, removal after confirmation, and a new period that continues after
// the existing ones.
//
// A new period starts the day after the latest end of the existing periods, on the
// first school day of the school year when there are none, and without a start when
// an open-ended period exists or the periods already reach 31 August of the
// following year. Example: with "Vertrag 1" open-ended, "Zeitraum hinzufügen"
// appends "Vertrag 2" without dates and asks the user for its start.
//
// An end before the start is stored as typed: while a date field is being typed it
// passes through such values, and the month warnings report a reversed period.
#pragma once

#include "app/settings/settingsEdit.h"
#include "calculations/json.h"
#include "calculations/scheduleCopy.h"
#include "security/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace taktwerk {

inline constexpr std::string_view MISSING_CONTRACT_START_MESSAGE =
    "Warnung: Beim Vertragszeitraum fehlt gültig von; Zeitraum bitte prüfen";
inline constexpr std::string_view LAST_CONTRACT_WEEKDAY_MESSAGE =
    "Mindestens ein Arbeitstag für Sollzeit und Urlaub muss je Vertragszeitraum ausgewählt sein";
inline constexpr std::string_view CONTRACT_START_NEEDED_MESSAGE =
    "Neuer Vertragszeitraum angelegt: Beginn bitte festlegen; ein offener oder bereits bis "
    "Schuljahresende laufender Vertrag verhindert eine eindeutige automatische Fortsetzung";
inline constexpr std::string_view UNKNOWN_CONTRACT_PERIOD_MESSAGE = "Unbekannter Vertragszeitraum.";

enum class ContractPeriodField { Label, ValidFrom, ValidTo, HoursPerWeek };

// The field of this member name ("label", "validFrom", "validTo", "hoursPerWeek").
std::optional<ContractPeriodField> contractPeriodFieldNamed(std::string_view name);
std::string_view contractPeriodFieldName(ContractPeriodField field);

// Stores a typed field of the period `periodId`: the label as typed; a date when it
// is a valid date YYYY-MM-DD, else ""; the hours as a number of at least 0 (0 when
// empty, unreadable or negative; a negative input shows 0 in the field). Emptying
// `validFrom` warns with MISSING_CONTRACT_START_MESSAGE. An unknown period is
// ignored (removed meanwhile). Not re-rendered.
SettingsEdit updateContractPeriod(Json& state, std::string_view periodId, ContractPeriodField field,
                                  const std::string& typed);

// Ticks or unticks the weekday 1..5 of the period. Unticking its last day is refused:
// the box is ticked again, with LAST_CONTRACT_WEEKDAY_MESSAGE. Not re-rendered.
// Fails for an unknown period or a weekday outside 1..5.
Result<SettingsEdit> updateContractWorkdays(Json& state, std::string_view periodId, int weekday, bool ticked);

// Removes the period once `confirmed`; before that the edit asks "{label} wirklich
// entfernen?" ("Vertragszeitraum" without a label). The last period can go too.
// Fails for an unknown period.
Result<SettingsEdit> deleteContractPeriod(Json& state, std::string_view periodId, bool confirmed);

// The proposed start of a new period ("" when none can be proposed).
std::string proposedContractStart(const Json& state);

// Appends "Vertrag {n}": open-ended, from the proposed start, with the standard
// contract hours and the weekdays in force on that start. Rendered again.
SettingsEdit addContractPeriod(Json& state, const IdGenerator& newId);

} // namespace taktwerk
