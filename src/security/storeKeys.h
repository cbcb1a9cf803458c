// Keys of the local-store entries that hold the user's data. (The legacy plain
// record's key STORAGE_KEY is in state/legacyState.h, the system notices' key in
// systemNotices.h.)
#pragma once

namespace taktwerk {

// The authentication metadata as JSON text.
inline constexpr const char* AUTH_META_KEY = "taktwerk-auth-v1";
// The JSON text of the envelope that holds the encrypted state record.
inline constexpr const char* ENCRYPTED_STATE_KEY = "taktwerk-encrypted-state-v1";

} // namespace taktwerk
