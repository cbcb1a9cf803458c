#include "security/statePersistence.h"

#include "security/storeKeys.h"

#include <cstdio>
#include <ctime>

namespace taktwerk {

std::string serializeState(const Json& state) {
    return state.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Result<std::string> encryptStateText(const std::string& plainText, const AesKey& key) {
    auto envelope = encryptString(plainText, key);
    if (!envelope) {
        return envelope.failure();
    }
    return envelope->dump();
}

Status writeEncryptedState(LocalStore& store, const SaveSnapshot& snapshot) {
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
    hooks.write = [&store](const SaveSnapshot& snapshot) { return writeEncryptedState(store, snapshot); };
    return hooks;
}

std::string formatSavedStatus(Scheduler::Clock::time_point writtenAt) {
    std::time_t seconds = Scheduler::Clock::to_time_t(writtenAt);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "Gespeichert %02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

} // namespace taktwerk
