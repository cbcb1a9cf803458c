// The backup file: a copy of the two store entries that hold the user's data,
// the authentication metadata and the encrypted state record. It is not encrypted
// again; the password and recovery secrets valid at export protect it, and an
// import restores them too. JSON, two blanks per level, members in this order:
//
//   {
//     "type": "taktwerk-encrypted-backup-v1",
//     "createdAt": "2026-10-05T08:15:00.000Z",
//     "auth": { ...the metadata as stored, or {} when none... },
//     "payload": { "iv": "...", "data": "..." }   (null when no record is stored)
//   }
#pragma once

#include "calculations/json.h"
#include "security/localStore.h"
#include "security/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace taktwerk {

inline constexpr const char* ENCRYPTED_BACKUP_TYPE = "taktwerk-encrypted-backup-v1";

// "taktwerk-backup-2026-2027.json" for a record whose schoolYearStart is 2026
// (the year read as an integer; the first supported year when it is none).
std::string backupFileName(const Json& state);

// The file's text from the stored texts of the metadata and the encrypted record
// (each empty when not stored). A stored text that is not JSON counts as not stored.
std::string buildBackupFile(const std::optional<std::string>& metaText,
                            const std::optional<std::string>& encryptedStateText, std::string_view createdAt);

// Reads both entries from the store and builds the file. The caller writes a
// pending save first, so that the store holds the current data.
Result<std::string> exportBackup(LocalStore& store, std::string_view createdAt);

} // namespace taktwerk
