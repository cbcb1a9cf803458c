/*
 * Builds the application's StateHooks as lambdas over the state layer. The date-dependent hooks
 * capture their own copy of `today`, so they stay valid after the caller's string is gone.
 */
#include "security/stateHooks.h"

#include "state/emptyUserState.h"
#include "state/legacyState.h"
#include "state/normalizeState.h"
#include "state/stateDefaults.h"

namespace taktwerk {

StateHooks applicationStateHooks(std::string today) {
    StateHooks hooks;
    hooks.normalizeLoaded = [today](Json candidate) {
        return normalizeLoadedState(std::move(candidate), today);
    };
    hooks.freshState = [today] {
        Json state = createDefaultState();
        seedOriginalLists(state);
        normalizeState(state, today);
        return state;
    };
    // Differs from freshState only in skipping normalizeState, so it needs no date.
    hooks.seededDefaultState = [] {
        Json state = createDefaultState();
        seedOriginalLists(state);
        return state;
    };
    hooks.bareDefaultState = [] { return createDefaultState(); };
    hooks.loadLegacy = [today](std::optional<std::string_view> storedText) {
        return loadLegacyState(storedText, today);
    };
    return hooks;
}

} // namespace taktwerk
