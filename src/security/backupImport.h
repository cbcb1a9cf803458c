// Reading a backup file or a plain state record the user imports, every check it
// must pass, and the one write that replaces the stored data.
//
// The import of a backup file runs in three stages, because the password is asked
// for in between: parseImportFile and checkBackupShape before the password dialog,
// verifyBackup (one key derivation, the decryption and the record's checks) after
// it, then writeBackupImport. validateEncryptedBackup strings the checks together
// with a password request that answers at once.
//
// Every failure carries the German message the status line shows; a failed stage
// has written nothing.
#pragma once

#include "calculations/json.h"
#include "security/envelope.h"
#include "security/localStore.h"
#include "security/result.h"
#include "security/stateHooks.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// The largest file an import reads: 50 MiB.
inline constexpr std::uint64_t MAX_BACKUP_IMPORT_BYTES = 52428800;
// How deep arrays and objects of an imported file or record may nest. A record
// nests about a dozen levels; a deeper text is refused before a tree is built.
inline constexpr std::size_t MAX_IMPORT_NESTING = 100;

inline constexpr const char* BACKUP_TOO_LARGE_MESSAGE =
    "Die ausgewählte Backup-Datei ist ungewöhnlich groß und wird aus Sicherheitsgründen nicht importiert.";
inline constexpr const char* NO_BACKUP_MESSAGE = "Datei enthält kein gültiges Backup";
inline constexpr const char* BACKUP_TOO_DEEP_MESSAGE =
    "Datei enthält kein gültiges Backup: Die Daten sind zu tief verschachtelt.";
inline constexpr const char* BACKUP_INCOMPLETE_MESSAGE = "Backup ist unvollständig oder beschädigt";
inline constexpr const char* BACKUP_MALFORMED_MESSAGE =
    "Backup ist beschädigt oder intern widersprüchlich und kann nicht sicher wiederhergestellt werden";
inline constexpr const char* BACKUP_CANCELLED_MESSAGE = "Backup-Import abgebrochen";
inline constexpr const char* BACKUP_WRONG_PASSWORD_MESSAGE = "Backup-Passwort ist falsch";
inline constexpr const char* BACKUP_DATA_KEY_MESSAGE =
    "Datenschlüssel des Backups konnte nicht gelesen werden";
inline constexpr const char* BACKUP_INCONSISTENT_MESSAGE =
    "Das Backup ist beschädigt oder intern widersprüchlich und kann nicht sicher wiederhergestellt werden";
inline constexpr const char* BACKUP_PAYLOAD_MESSAGE = "Backup-Daten konnten nicht entschlüsselt werden";
inline constexpr const char* BACKUP_NO_APP_DATA_MESSAGE = "Backup enthält keine gültigen Anwendungsdaten";
inline constexpr const char* BACKUP_FAILED_MESSAGE = "Backup konnte nicht importiert werden";

inline constexpr const char* PASSWORD_DIALOG_TITLE = "Backup importieren";
inline constexpr const char* PASSWORD_DIALOG_MESSAGE =
    "Passwort des zu importierenden Backups eingeben. Hinweis: Mit dem Backup werden auch die zugehörigen "
    "Passwort- und Wiederherstellungseinstellungen wiederhergestellt. Nach dem Import gilt daher wieder das "
    "Passwort des importierten Backups.";

// Fails with BACKUP_TOO_LARGE_MESSAGE and "Maximalgröße: 50 MB." when the file has
// more than MAX_BACKUP_IMPORT_BYTES.
Status checkBackupFileSize(std::uint64_t fileBytes);

// The JSON object of a chosen file's text. Fails with BACKUP_TOO_DEEP_MESSAGE for
// nesting deeper than MAX_IMPORT_NESTING (checked before parsing), with a German
// description and position for text that is not JSON ("Datei enthält kein
// gültiges JSON: ..."), and with NO_BACKUP_MESSAGE for JSON that is no object.
Result<Json> parseImportFile(std::string_view text);

// Whether the parsed file is a backup file: its `type` is exactly
// ENCRYPTED_BACKUP_TYPE. Any other object is a plain state record.
bool isEncryptedBackup(const Json& imported);

// The checks before the password is asked for: `auth` an object with salt and
// verifier and `payload` an envelope (else BACKUP_INCOMPLETE_MESSAGE); an
// envelope as verifier, for version 2 or higher an envelope as dataKey, and in a
// present recoveryKey or recoveryQuestions an object with salt and an envelope as
// dataKey (else BACKUP_MALFORMED_MESSAGE).
Status checkBackupShape(const Json& backup);

// Derives a key from a secret, salt and count: deriveKey, or a stand-in in tests.
using KeyDeriver = std::function<Result<AesKey>(std::string_view secret,
                                                const std::vector<unsigned char>& salt, int iterations)>;
KeyDeriver defaultKeyDeriver();

// The two store entries of a verified backup, as JSON text.
struct VerifiedBackup {
    std::string metaText;
    std::string encryptedStateText;
};

// The checks after the password: the password opens the verifier; for version 2
// the wrapped data key opens and every fingerprint present matches it; the payload
// decrypts (data key, or the password key for version 1) to a JSON object, whose
// school year and duplicate ids pass their checks and which the repair takes. The
// backup must have passed checkBackupShape.
Result<VerifiedBackup> verifyBackup(const Json& backup, std::string_view password, const StateHooks& hooks,
                                    const KeyDeriver& derive = defaultKeyDeriver());

// Asks for the backup's password with PASSWORD_DIALOG_TITLE and
// PASSWORD_DIALOG_MESSAGE; nothing when cancelled.
using PasswordRequest =
    std::function<std::optional<std::string>(std::string_view title, std::string_view message)>;

// checkBackupShape, the password request (BACKUP_CANCELLED_MESSAGE when it gives
// nothing) and verifyBackup.
Result<VerifiedBackup> validateEncryptedBackup(const Json& backup, const PasswordRequest& requestPassword,
                                               const StateHooks& hooks,
                                               const KeyDeriver& derive = defaultKeyDeriver());

// A plain record's checks (school year, referenced duplicate ids), then the record
// laid over a default record and repaired: the new state record.
Result<Json> checkPlainRecord(Json candidate, const StateHooks& hooks);

// Replaces metadata and encrypted record in one transaction, provided every
// expectation holds (else STORE_CHANGED_MESSAGE and nothing written).
Status writeBackupImport(LocalStore& store, const VerifiedBackup& backup,
                         const std::vector<StoreExpectation>& expectations);

} // namespace taktwerk
