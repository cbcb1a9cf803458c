// The settings of a month that the month view changes: closing it (after the checks
// that must pass first), reopening it (after the user confirmed), and the plus hours
// paid out in the month.
#pragma once

#include "calculations/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace taktwerk {

inline constexpr std::string_view REOPEN_QUESTION = "Monat wirklich entsperren? Danach können Einträge, "
                                                    "Stammdaten und Berechnungsgrundlagen wieder auf diesen "
                                                    "Monat wirken.";

struct MonthSettingChange {
    bool changed = false;      // the record changed: save and render
    std::string status;        // for the status line, when not empty
    std::string alert;         // for a message box, when not empty
    bool askToConfirm = false; // ask REOPEN_QUESTION, and only then reopen
};

// Closes the open month `monthKey` on `today` (local date) at `nowTimestamp`, or
// reopens it when it is closed; `confirmed` once the user has said yes to reopening.
MonthSettingChange toggleMonthClosed(Json& state, std::string_view monthKey, std::string_view today,
                                     std::string_view nowTimestamp, bool confirmed);

struct PaidPlusHoursChange {
    bool changed = false;
    bool resetField = false; // the field showed a negative number: it shows 0 now
};

// Stores the typed paid-out plus hours: an empty text counts 0, and anything that is
// not a finite number of at least 0 is stored as 0. Ignored while read-only.
PaidPlusHoursChange setPaidPlusHours(Json& state, std::string_view monthKey, const std::string& typed);

} // namespace taktwerk
