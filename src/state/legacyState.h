// The plain state record that versions without encryption kept in the local
// store. It is read once at the first password set-up and then removed.
#pragma once

#include "calculations/json.h"

#include <optional>
#include <string_view>

namespace taktwerk {

// Local-store key of the legacy plain state record.
inline constexpr std::string_view STORAGE_KEY = "taktwerk-state-v1";

// The repaired legacy record from the text stored under STORAGE_KEY (nothing when
// the entry is missing): parsed as JSON, laid over a default record and repaired.
// Text that is not JSON, or JSON that is not an object, gives nothing, and the
// entry stays in the store until set-up removes it. `today` as for normalizeState.
std::optional<Json> loadLegacyState(const std::optional<std::string_view>& storedText,
                                    std::string_view today);

} // namespace taktwerk
