// How the authentication flows make and repair state records. The flows take
// these as a parameter so that the record rules stay in the state layer and tests
// can observe what was loaded.
#pragma once

#include "calculations/json.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace taktwerk {

struct StateHooks {
    // A record read from the store (decrypted at unlock or recovery): laid over a
    // default record, members of the stored record winning, and repaired.
    std::function<Json(Json candidate)> normalizeLoaded;
    // The record of a first set-up without legacy record: default record, seeded
    // calendar lists, repaired.
    std::function<Json()> freshState;
    // Unlock without a stored record: default record with seeded calendar lists,
    // not repaired.
    std::function<Json()> seededDefaultState;
    // Recovery without a stored record: the bare default record.
    std::function<Json()> bareDefaultState;
    // The legacy plain record from its stored text, laid over a default record and
    // repaired; nothing when the text is no usable record.
    std::function<std::optional<Json>(std::optional<std::string_view> storedText)> loadLegacy;
};

// The hooks of the application, over the state layer's normalisation. `today` is
// the local date (YYYY-MM-DD) for which incomplete snapshots of closed months are
// computed afresh.
StateHooks applicationStateHooks(std::string today);

} // namespace taktwerk
