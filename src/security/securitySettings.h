// The operations of the security settings, run while the application is unlocked:
// change the password, create (or replace) the recovery key, save or switch off the
// security questions. Each reads the authentication metadata, builds the new record
// and writes it in one store transaction that is guarded against a change by
// another instance in between (STORE_CHANGED_MESSAGE). The encrypted state record
// is never touched: every wrapper holds the same data key, the one in memory.
//
// Key derivation takes about as long as 600000 PBKDF2 rounds (one for a recovery
// key or the questions, two for a password change): call these off the thread that
// serves the page. A failed operation has written nothing.
#pragma once

#include "calculations/json.h"
#include "security/localStore.h"
#include "security/result.h"
#include "security/secretBytes.h"
#include "security/secretText.h"

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

inline constexpr const char* WRONG_CURRENT_PASSWORD_MESSAGE = "Aktuelles Passwort ist falsch";
inline constexpr const char* PASSWORD_CHANGE_FAILED_MESSAGE = "Passwort konnte nicht geändert werden";
inline constexpr const char* QUESTIONS_MISSING_MESSAGE = "Bitte drei eigene Fragen eintragen";
inline constexpr const char* ANSWERS_TOO_SHORT_MESSAGE =
    "Bitte drei Antworten mit mindestens 6 Zeichen eintragen";
inline constexpr const char* QUESTIONS_FAILED_MESSAGE = "Sicherheitsfragen konnten nicht gespeichert werden";
inline constexpr const char* RECOVERY_KEY_FAILED_MESSAGE =
    "Wiederherstellungsschlüssel konnte nicht erzeugt werden";
inline constexpr const char* QUESTIONS_DISABLE_FAILED_MESSAGE =
    "Sicherheitsfragen konnten nicht deaktiviert werden";

inline constexpr std::size_t RECOVERY_QUESTION_COUNT = 3;
inline constexpr std::size_t MIN_QUESTION_LENGTH = 3; // UTF-16 code units, trimmed
inline constexpr std::size_t MIN_ANSWER_LENGTH = 6;   // UTF-16 code units, normalised

// Changes the password: the new password and its repetition are judged first (the
// new-password rule), then the current password must open the stored verifier
// ("Aktuelles Passwort ist falsch"). The new metadata has a new salt, 600000
// iterations and the same data key wrapped under the new password; the recovery
// wrappers stay, with their fingerprints refreshed. Other failures carry their own
// message, or "Passwort konnte nicht geändert werden".
Status changePassword(LocalStore& store, const SecretBytes& dataKeyBytes, std::string_view currentPassword,
                      std::string_view newPassword, std::string_view repetition);

// Creates a recovery key: a new phrase, a recovery wrapper of the data key under
// the key derived from the normalised phrase (16-byte salt, 600000 iterations,
// `createdAt`), written as the metadata's recoveryKey. A previous recovery key stops
// working. Returns the phrase, which is stored nowhere.
Result<SecretText> createRecoveryKey(LocalStore& store, const SecretBytes& dataKeyBytes,
                                     std::string_view createdAt);

// The checks of the question form before anything is derived: three questions of at
// least 3 characters once trimmed ("Bitte drei eigene Fragen eintragen"), then
// three answers of at least 6 characters once normalised ("Bitte drei Antworten mit
// mindestens 6 Zeichen eintragen").
Status validateRecoveryQuestions(const std::vector<std::string>& questions,
                                 const std::vector<std::string>& answers);

// Saves the security questions: after validateRecoveryQuestions, a question wrapper
// of the data key under the key derived from the normalised answers joined by "|"
// replaces earlier questions. The answers are stored nowhere.
Status saveRecoveryQuestions(LocalStore& store, const SecretBytes& dataKeyBytes,
                             const std::vector<std::string>& questions,
                             const std::vector<std::string>& answers, std::string_view createdAt);

// Removes the security questions from the metadata (nothing to do when there are none).
Status disableRecoveryQuestions(LocalStore& store);

} // namespace taktwerk
