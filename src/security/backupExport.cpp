#include "security/backupExport.h"

#include "security/storeKeys.h"
#include "state/jsonNesting.h"
#include "state/valueReaders.h"

namespace taktwerk {

namespace {

// Stored texts come from this application, but another instance or an older
// version may have left anything: never more than this is parsed.
constexpr std::size_t MAX_STORED_NESTING = 100;

Json parsedOr(const std::optional<std::string>& text, Json fallback) {
    if (!text || nestsDeeperThan(*text, MAX_STORED_NESTING)) {
        return fallback;
    }
    Json value = Json::parse(*text, nullptr, false);
    if (value.is_discarded() || value.is_null()) {
        return fallback;
    }
    return value;
}

} // namespace

std::string backupFileName(const Json& state) {
    long long year = 2026;
    if (state.is_object()) {
        if (auto stored = state.find("schoolYearStart"); stored != state.end()) {
            year = readInteger(*stored).value_or(year);
        }
    }
    return "taktwerk-backup-" + std::to_string(year) + "-" + std::to_string(year + 1) + ".json";
}

std::string buildBackupFile(const std::optional<std::string>& metaText,
                            const std::optional<std::string>& encryptedStateText,
                            std::string_view createdAt) {
    Json file = Json::object();
    file["type"] = ENCRYPTED_BACKUP_TYPE;
    file["createdAt"] = std::string(createdAt);
    file["auth"] = parsedOr(metaText, Json::object());
    file["payload"] = parsedOr(encryptedStateText, Json());
    return file.dump(2, ' ', false, Json::error_handler_t::replace);
}

Result<std::string> exportBackup(LocalStore& store, std::string_view createdAt) {
    auto meta = store.get(AUTH_META_KEY);
    if (!meta) {
        return meta.failure();
    }
    auto state = store.get(ENCRYPTED_STATE_KEY);
    if (!state) {
        return state.failure();
    }
    return buildBackupFile(meta.value(), state.value(), createdAt);
}

} // namespace taktwerk
