// The two checks a plain state record must pass before an import repairs it and
// replaces the current data. Unlike the repair, they reject a record.
#pragma once

#include "calculations/json.h"

#include <optional>
#include <string>

namespace taktwerk {

// Outcome of an import check: passed, or failed with one German message for the
// status line.
struct ImportCheck {
    std::optional<std::string> failure;

    bool ok() const { return !failure.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return *failure; }
};

// Passes when `schoolYearStart` is an integer contained in the record's enabled
// years plus that year, normalised (in effect any year from 2026 to 2040). Else
// fails with "Schuljahr 2025/2026 wird noch nicht unterstützt. Unterstützt sind
// 2026/2027, 2027/2028." ("unbekannt" for a year that is no integer).
ImportCheck assertSupportedBackupSchoolYear(const Json& candidate);

// Fails with "Das Backup enthält widersprüchliche interne Kennungen und kann nicht
// sicher importiert werden." when, in the record or any payload of its
// `schoolYearData`, a student id occurs more than once and a schedule child of
// that same record refers to it. Unreferenced duplicates pass (the repair gives
// them new ids).
ImportCheck assertNoUnsafeReferencedDuplicateIds(const Json& candidate);

} // namespace taktwerk
