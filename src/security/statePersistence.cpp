/*
 * Serialises the state record to JSON text and provides the save queue's write step, which
 * encrypts a snapshot's text under its key and sets it in the store. formatSavedStatus turns the
 * write time into the status line.
 */
#include "security/statePersistence.h"

#include "calculations/platform/localTime.h"
#include "security/storeKeys.h"
#include "state/stateText.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace taktwerk {

std::string serializeState(const Json& state) {
    // Reserving about the size of the previous record spares the repeated
    // doubling (and copying) of a text of several hundred KiB.
    static std::atomic<std::size_t> previousSize{0};
    std::string text;
    // The counter is shared by all threads, and relaxed order suffices because it only sizes the
    // reservation. A previous record of 300000 characters reserves 304096.
    text.reserve(previousSize.load(std::memory_order_relaxed) + 4096);
    appendStateText(text, state);
    previousSize.store(text.size(), std::memory_order_relaxed);
    return text;
}

Result<std::string> encryptStateText(const std::string& plainText, const AesKey& key) {
    return encryptStringToText(plainText, key);
}

Status writeEncryptedState(LocalStore& store, const SaveSnapshot& snapshot) {
    // Without a key nothing is encrypted or written.
    if (!snapshot.key) {
        return Failure{"Datenschlüssel fehlt"};
    }
    auto text = encryptStateText(snapshot.plainText, *snapshot.key);
    if (!text) {
        return text.failure();
    }
    return store.set(ENCRYPTED_STATE_KEY, text.value());
}

SaveQueue::Hooks encryptedStateHooks(LocalStore& store) {
    SaveQueue::Hooks hooks;
    // The lambda holds a reference, so `store` must outlive the hooks.
    hooks.write = [&store](const SaveSnapshot& snapshot) { return writeEncryptedState(store, snapshot); };
    return hooks;
}

std::string formatSavedStatus(Scheduler::Clock::time_point writtenAt) {
    std::time_t seconds = Scheduler::Clock::to_time_t(writtenAt);
    std::tm local{};
    platform::toLocalTime(seconds, local);
    char text[32];
    std::snprintf(text, sizeof text, "Gespeichert %02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

} // namespace taktwerk
