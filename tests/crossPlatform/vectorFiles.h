// The files of one set of store vectors, as one platform writes them into a
// folder for the other platform to open:
//
//   store/localStore.sqlite3          the program's local store after set-up and a save
//   taktwerk-auth-v1.json             the stored authentication metadata, as stored
//   taktwerk-encrypted-state-v1.json  the stored envelope of the record, as stored
//   taktwerk-backup-2026-2027.json    the program's backup export of that store
#pragma once

#include "security/storeKeys.h"

#include <filesystem>
#include <string>

namespace taktwerk::vectors {

inline std::filesystem::path storeFolder(const std::filesystem::path& folder) {
    return folder / "store";
}

// The file that holds the text stored under a store key.
inline std::filesystem::path entryFile(const std::filesystem::path& folder, const char* storeKey) {
    return folder / (std::string(storeKey) + ".json");
}

} // namespace taktwerk::vectors
