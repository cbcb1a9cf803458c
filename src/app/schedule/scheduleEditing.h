// The editing rules of the timetable: a period's label and validity dates, a
// pupil's lead and lag, the time pair of a weekday, adding and removing periods,
// and the certificate end time. Every function works on the state record; after
// each edit the timetable is repaired as at loading (periods, and one child per
// pupil bound to its student), so the month view and the suggestions see a clean
// timetable at once.
//
// Rules the user meets:
// - A weekday's time pair is stored only when both times are filled and the end is
//   after the start; emptying both removes the weekday. Anything in between is
//   kept in the fields only, and the status line says why it was not stored.
// - Lead and lag are whole minutes from 0 to 15 ("20" is stored and shown as 15).
// - A new period starts the day after the latest end when that is clear; otherwise
//   its dates stay empty for the user to set.
#pragma once

#include "calculations/json.h"
#include "calculations/scheduleCopy.h"
#include "security/result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace taktwerk {

inline constexpr std::string_view SLOT_REMOVED_MESSAGE = "Stundenplanzeit gelöscht";
inline constexpr std::string_view SLOT_INCOMPLETE_MESSAGE =
    "Stundenplanzeit nicht gespeichert: Von und Bis müssen beide ausgefüllt oder beide leer sein.";
inline constexpr std::string_view SLOT_REVERSED_MESSAGE =
    "Stundenplanzeit nicht gespeichert: Bis muss nach Von liegen.";
inline constexpr std::string_view VALID_FROM_EMPTIED_MESSAGE =
    "Warnung: Beim Stundenplan fehlt gültig von; Zeitraum bitte prüfen";
inline constexpr std::string_view UNSETTLED_PERIOD_MESSAGE =
    "Neuer Stundenplan angelegt: Gültigkeitszeitraum bitte festlegen; eine überschneidungsfreie "
    "Fortsetzung war nicht eindeutig ableitbar";

// What an edit did.
struct ScheduleEdit {
    bool changed = false;                      // the record changed: save it
    std::optional<std::size_t> refreshPeriod;  // the period whose live figures to show again
    std::optional<std::size_t> child;          // the position of the child edited in that period
    std::string message;                       // for the status line, when not empty
    std::optional<std::string> correctedValue; // to put into the edited field (it was corrected)
};

enum class SchedulePeriodField { Label, ValidFrom, ValidTo };
enum class ScheduleLeadLag { Lead, Lag };

// The position of the period with this id in `schedulePeriods`, or nothing.
std::optional<std::size_t> schedulePeriodIndex(const Json& state, std::string_view periodId);

// The label as typed; a validity date when it is a valid date, else "". An unknown
// period changes nothing.
ScheduleEdit changeSchedulePeriodField(Json& state, std::string_view periodId, SchedulePeriodField field,
                                       const std::string& value);

// Lead or lag of the child `childId` (the period's first child when there is none
// of that id), stored as whole minutes within [0, 15]; text that is no number is 0.
ScheduleEdit changeScheduleLeadLag(Json& state, std::string_view periodId, std::string_view childId,
                                   ScheduleLeadLag which, const std::string& value);

// The two time fields of a weekday row as they are now (child as above). Refused
// with a message for a week other than "evenWeek"/"oddWeek", a day other than
// "Mo".."Fr" and a time that is neither "" nor HH:MM.
Result<ScheduleEdit> changeScheduleSlot(Json& state, std::string_view periodId, std::string_view childId,
                                        std::string_view week, std::string_view day, const std::string& from,
                                        const std::string& to);

// Adds a period at the front of the list: "Stundenplan N", one child per pupil,
// dated from the day after the latest end to the accounting end when that is clear.
ScheduleEdit addSchedulePeriod(Json& state, const IdGenerator& newId);

// What removing a period needs or did.
struct PeriodRemoval {
    std::string question; // ask this first (not yet confirmed)
    bool removed = false;
};

// Removes the period once confirmed; until then gives the question to ask. Refused
// for an unknown period and for the last one.
Result<PeriodRemoval> removeSchedulePeriod(Json& state, std::string_view periodId, bool confirmed);

// Stores the certificate end time when it is a valid time HH:MM, else "10:40", and
// computes the certificate days again. Returns the time stored.
std::string changeCertificateEndTime(Json& state, std::string_view value);

// The state's `certificateDays` computed afresh from its calendar and end time.
void refreshCertificateDays(Json& state);

} // namespace taktwerk
