// The three fixed notices that must be read and confirmed once per installation
// before the application can be used. Confirmations live in their own entry of the
// local store, outside the state record: not encrypted, not part of backups, and
// untouched by deleting all user data or importing a backup.
//
// The entry holds a JSON object from notice id to the confirmation timestamp, e.g.
//   {"private-app-v1":"2026-09-01T07:15:00.000Z"}
// A notice counts as confirmed when its id maps to a non-empty value. A missing,
// unreadable or non-object entry counts as empty: every notice is open again and the
// next confirmation writes a fresh record.
#pragma once

#include "calculations/json.h"
#include "security/localStore.h"

#include <string_view>
#include <vector>

namespace taktwerk {

inline constexpr const char* SYSTEM_NOTICES_KEY = "taktwerk-system-notices-v1";

struct SystemNotice {
    std::string_view id;
    std::string_view title;
    std::vector<std::string_view> text; // sentences, shown as separate paragraphs
};

// The catalogue, in the order in which the notices are shown.
extern const std::vector<SystemNotice> SYSTEM_NOTICES;

// The catalogue entry with this id, or nullptr.
const SystemNotice* findSystemNotice(std::string_view id);

// The confirmation record; an empty object when the entry is missing, cannot be
// read, is not valid JSON or is not a JSON object.
Json readSystemNoticeState(LocalStore& store);

// Stores the record as JSON text.
Status writeSystemNoticeState(LocalStore& store, const Json& record);

// Whether the record confirms the notice with this id.
bool isSystemNoticeConfirmed(const Json& record, std::string_view id);

// The notices that the record does not confirm, in catalogue order.
std::vector<const SystemNotice*> openSystemNotices(const Json& record,
                                                   const std::vector<SystemNotice>& notices = SYSTEM_NOTICES);

bool hasOpenSystemNotices(const Json& record, const std::vector<SystemNotice>& notices = SYSTEM_NOTICES);

// Confirms a catalogue notice at `timestamp` (ISO 8601 UTC with milliseconds),
// overwriting an earlier confirmation; an id outside the catalogue changes nothing.
Status acknowledgeSystemNotice(LocalStore& store, std::string_view id, std::string_view timestamp);

} // namespace taktwerk
