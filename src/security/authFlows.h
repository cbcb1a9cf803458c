// The flows of the authentication overlay, as functions over the local store: first
// set-up, unlock (converting version-1 metadata and upgrading old iteration counts),
// recovery with the recovery key or the security questions, and the data side of
// locking. Each returns what the session holds while unlocked, or fails with the
// German message the overlay shows; a failed flow has written nothing.
//
// Key derivation takes about as long as 600000 PBKDF2 rounds: call these off the
// thread that serves the page. Only one flow may run at a time (the caller ignores
// a second submit while one runs).
//
// Metadata and state record are written in one store transaction, guarded against
// a concurrent change by another instance (STORE_CHANGED_MESSAGE).
#pragma once

#include "calculations/json.h"
#include "security/envelope.h"
#include "security/localStore.h"
#include "security/result.h"
#include "security/saveQueue.h"
#include "security/secretBytes.h"
#include "security/stateHooks.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

inline constexpr const char* UNLOCK_FAILED_MESSAGE = "Entsperren fehlgeschlagen";

// What the session holds while unlocked: the data key, the cipher key made from
// it and the state record. All three are dropped on lock.
struct UnlockedData {
    SecretBytes dataKeyBytes;
    std::shared_ptr<const AesKey> cryptoKey;
    Json state;
    // Whether the flow left the store holding exactly `state` under this key (it
    // wrote it, or found it stored already); otherwise the caller saves it.
    bool recordStored = false;
};

enum class AuthMode { Setup, Unlock };

// What the overlay shows before a flow runs.
struct AuthStatus {
    AuthMode mode = AuthMode::Setup;
    bool hasRecoveryKey = false;
    bool hasRecoveryQuestions = false;
    std::vector<std::string> questions; // texts of the stored questions, in order
};

// Set-up without usable metadata, else unlock; the recovery choices of the metadata.
Result<AuthStatus> readAuthStatus(LocalStore& store);

// First set-up: applies the new-password rule, takes the legacy plain record over
// (or starts from the fresh record), draws the data key, and stores metadata and
// encrypted record while removing the legacy record, all in one transaction.
Result<UnlockedData> setupPassword(LocalStore& store, std::string_view password, std::string_view repetition,
                                   const StateHooks& hooks);

// Unlock with the password. Version-1 metadata is converted (new data key, record
// re-encrypted under it); a count below 600000 is upgraded (new salt, same data key,
// recovery wrappers kept). The record is written back encrypted.
Result<UnlockedData> unlockWithPassword(LocalStore& store, std::string_view password,
                                        const StateHooks& hooks);

// Recovery with the recovery phrase (normalised before use) and a new password.
Result<UnlockedData> recoverWithKey(LocalStore& store, std::string_view recoveryPhrase,
                                    std::string_view newPassword, std::string_view repetition,
                                    const StateHooks& hooks);

// Recovery with the answers to the stored questions (in field order) and a new password.
Result<UnlockedData> recoverWithQuestions(LocalStore& store, const std::vector<std::string>& answers,
                                          std::string_view newPassword, std::string_view repetition,
                                          const StateHooks& hooks);

// The common end of both recoveries: opens the wrapped data key with the derived
// recovery or question key, loads the record and sets the new password, keeping
// both recovery wrappers (the secret used stays valid).
Result<UnlockedData> unlockWithRecoveryKey(LocalStore& store, const AesKey& recoveryKey,
                                           const Json& wrappedDataKey, std::string_view newPassword,
                                           const StateHooks& hooks);

enum class LockPersist { Persist, Discard };

// The data side of "Sperren": with Persist writes the record now and waits for it;
// with Discard drops the pending save and waits for a write already running. Then
// the key, the key bytes and the record are dropped (wiped).
void lockApp(SaveQueue& queue, UnlockedData& data, LockPersist persist = LockPersist::Persist);

} // namespace taktwerk
