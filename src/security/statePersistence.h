// The stored form of the state record: the envelope (AES-GCM under the data key)
// of its compact JSON text, as JSON text under ENCRYPTED_STATE_KEY.
#pragma once

#include "calculations/json.h"
#include "security/localStore.h"
#include "security/saveQueue.h"
#include "security/scheduler.h"

#include <string>

namespace taktwerk {

// The record as compact JSON text. Text that is not valid UTF-8 is written with
// replacement characters instead of failing.
std::string serializeState(const Json& state);

// The JSON text of a new envelope of `plainText` under `key`.
Result<std::string> encryptStateText(const std::string& plainText, const AesKey& key);

// Encrypts the snapshot and stores it under ENCRYPTED_STATE_KEY: the write step
// of the save queue.
Status writeEncryptedState(LocalStore& store, const SaveSnapshot& snapshot);

// Save-queue hooks that write into `store` (the write and its failure messages;
// isUnlocked, takeSnapshot and onWritten are left to the owner).
SaveQueue::Hooks encryptedStateHooks(LocalStore& store);

// The status line after a successful write: "Gespeichert " and the local time as
// HH:MM, for example "Gespeichert 14:05".
std::string formatSavedStatus(Scheduler::Clock::time_point writtenAt);

} // namespace taktwerk
