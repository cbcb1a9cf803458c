#include "state/legacyState.h"

#include "state/normalizeState.h"

namespace taktwerk {

std::optional<Json> loadLegacyState(const std::optional<std::string_view>& storedText,
                                    std::string_view today) {
    if (!storedText) {
        return std::nullopt;
    }
    Json parsed = Json::parse(*storedText, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) {
        return std::nullopt; // unparsable text is "discarded", which is no object either
    }
    return normalizeLoadedState(std::move(parsed), today);
}

} // namespace taktwerk
