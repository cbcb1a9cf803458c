// The backup import between the chosen file and the written store entries: the
// file waits here while the password dialog is open, its check (one key
// derivation) runs on the session's worker, and its end writes both entries and
// locks the application 500 ms later.
#pragma once

#include "calculations/json.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace taktwerk {

class Controller;
class Session;
struct ActionRequest;

// The delay between the written import and the lock that restarts the page.
inline constexpr std::chrono::milliseconds BACKUP_IMPORT_LOCK_DELAY{500};

inline constexpr const char* BACKUP_IMPORTED_MESSAGE = "Backup geprüft und importiert, App wird gesperrt";
inline constexpr const char* PLAIN_RECORD_IMPORTED_MESSAGE = "Backup importiert";

// A backup file that passed the checks before the password.
struct PendingBackupImport {
    Json backup;
    // The metadata as stored when the file was chosen: the import replaces only
    // what the user saw then (another instance may have changed it meanwhile).
    std::optional<std::string> storedMetaText;
    std::uint64_t pageStarts = 0;
};

// What the session keeps of an import.
struct BackupImportState {
    std::optional<PendingBackupImport> pending; // waiting for the password
    // Counts the files chosen and the dialogs cancelled: the check of a file counts
    // only while it still holds the number its file saw.
    std::uint64_t generation = 0;
};

// "Backup exportieren": writes a pending save, then offers the backup file as a
// download (the desktop window shows its save dialog).
void exportBackupFile(Controller& controller);

// "Backup importieren" with the chosen file: size, JSON and shape checks; a backup
// file opens the password dialog, a plain record replaces the data at once.
void importBackupFile(Controller& controller, const ActionRequest& request);

// "Import prüfen" with the typed password (an empty text included): closes the
// dialog and checks the backup off the serving thread.
void submitBackupPassword(Controller& controller, const std::string& password);

// "Abbrechen", Escape or a click on the darkened backdrop.
void cancelBackupPassword(Controller& controller);

} // namespace taktwerk
