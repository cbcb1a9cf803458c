#include "security/stateHooks.h"

#include "state/stateDefaults.h"

namespace taktwerk {

namespace {

// A default record with every member of the candidate laid over it; the default
// alone when the candidate is no object.
Json layOverDefaultRecord(Json candidate) {
    Json state = createDefaultState();
    if (candidate.is_object()) {
        for (auto& [member, value] : candidate.items()) {
            state[member] = std::move(value);
        }
    }
    return state;
}

} // namespace

// Interim hooks until the state layer's repair (normalizeState) is available:
// records are laid over the default record but not repaired further.
StateHooks applicationStateHooks() {
    StateHooks hooks;
    hooks.normalizeLoaded = [](Json candidate) { return layOverDefaultRecord(std::move(candidate)); };
    hooks.freshState = [] { return createDefaultState(); };
    hooks.seededDefaultState = [] { return createDefaultState(); };
    hooks.bareDefaultState = [] { return createDefaultState(); };
    hooks.loadLegacy = [](std::optional<std::string_view> storedText) -> std::optional<Json> {
        if (!storedText) {
            return std::nullopt;
        }
        Json parsed = Json::parse(*storedText, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            return std::nullopt;
        }
        return layOverDefaultRecord(std::move(parsed));
    };
    return hooks;
}

} // namespace taktwerk
