/*
 * Builds the backup file text from the two stored entries. exportBackup reads the metadata and the
 * encrypted record from the store and hands both texts to buildBackupFile, which parses the
 * metadata within a nesting limit. When the record text has the exact envelope layout, it is
 * spliced into the output verbatim instead of being parsed and dumped; other record texts are
 * parsed normally, and unparsable ones become null.
 */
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
    // Nesting is checked before parsing so a deeply nested text never reaches the recursive
    // parser; such a text, a parse error or JSON null all yield the fallback.
    if (!text || nestsDeeperThan(*text, MAX_STORED_NESTING)) {
        return fallback;
    }
    Json value = Json::parse(*text, nullptr, false);
    if (value.is_discarded() || value.is_null()) {
        return fallback;
    }
    return value;
}

bool isBase64Text(std::string_view text) {
    for (char c : text) {
        // Only the Base64 alphabet with padding passes; any other character, such as a quote or
        // backslash, would need JSON escaping, so it sends the text down the parsing path instead.
        bool base64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '+' || c == '/' || c == '=';
        if (!base64) {
            return false;
        }
    }
    return true;
}

// The stored envelope as this application writes it, {"iv":"...","data":"..."} with
// Base64 texts, indented as the file's member: its several MiB are copied instead
// of being parsed and written again character by character.
std::optional<std::string> indentedEnvelope(const std::optional<std::string>& stored) {
    constexpr std::string_view START = "{\"iv\":\"";
    constexpr std::string_view MIDDLE = "\",\"data\":\"";
    constexpr std::string_view END = "\"}";
    if (!stored) {
        return std::nullopt;
    }
    std::string_view text = *stored;
    if (!text.starts_with(START) || !text.ends_with(END)) {
        return std::nullopt;
    }
    std::size_t ivEnd = text.find('"', START.size());
    // The last test keeps the data part from starting past the closing quote, so the length
    // computed for it below cannot underflow.
    if (ivEnd == std::string_view::npos || text.substr(ivEnd, MIDDLE.size()) != MIDDLE ||
        ivEnd + MIDDLE.size() > text.size() - END.size()) {
        return std::nullopt;
    }
    std::string_view iv = text.substr(START.size(), ivEnd - START.size());
    std::string_view data =
        text.substr(ivEnd + MIDDLE.size(), text.size() - END.size() - (ivEnd + MIDDLE.size()));
    if (!isBase64Text(iv) || !isBase64Text(data)) {
        return std::nullopt;
    }
    std::string indented;
    // The indentation adds 15 characters to the stored text, so reserving 32 more avoids a
    // reallocation while appending.
    indented.reserve(text.size() + 32);
    indented.append("{\n    \"iv\": \"")
        .append(iv)
        .append("\",\n    \"data\": \"")
        .append(data)
        .append("\"\n  }");
    return indented;
}

} // namespace

std::string backupFileName(const Json& state) {
    // Without a usable schoolYearStart the name falls back to this year, giving
    // "taktwerk-backup-2026-2027.json".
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
    std::optional<std::string> payload = indentedEnvelope(encryptedStateText);
    // On the fast path, payload is set to null as a placeholder; being the last member, it makes
    // the dump end in "null\n}", which is then cut off and replaced by the indented envelope. The
    // replace handler substitutes invalid UTF-8 instead of throwing.
    file["payload"] = payload ? Json() : parsedOr(encryptedStateText, Json());
    std::string text = file.dump(2, ' ', false, Json::error_handler_t::replace);
    constexpr std::string_view PLACEHOLDER = "null\n}";
    if (payload && text.ends_with(PLACEHOLDER)) {
        text.resize(text.size() - PLACEHOLDER.size());
        text.append(*payload).append("\n}");
    }
    return text;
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
    // Missing entries pass through as empty optionals, so the file gets {} for auth and null for
    // payload.
    return buildBackupFile(meta.value(), state.value(), createdAt);
}

} // namespace taktwerk
