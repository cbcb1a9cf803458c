// Keys derived from what the user types: PBKDF2 (RFC 8018) with HMAC-SHA-256 and
// a 32-byte output that serves as an AES-256-GCM key.
#pragma once

#include "calculations/json.h"
#include "security/envelope.h"
#include "security/result.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace taktwerk {

// Iteration count of every new derivation record.
inline constexpr int PBKDF2_DEFAULT_ITERATIONS = 600000;
// Count assumed when a record names no valid count; the lowest count honoured.
inline constexpr int PBKDF2_LEGACY_ITERATIONS = 250000;
inline constexpr std::size_t SALT_LENGTH = 16;

// The key of `secret` (its UTF-8 bytes exactly as given, without trimming or case
// folding) under `salt`. Fails only when the library cannot derive (no memory).
Result<AesKey> deriveKey(std::string_view secret, const std::vector<unsigned char>& salt,
                         int iterations = PBKDF2_DEFAULT_ITERATIONS);

// The count to derive with for a metadata record or recovery wrapper: its
// `iterations` member when that is an integer of at least 250000 (a decimal text
// counts like the number), else 250000. Never fails. Counts above 2147483647
// cannot be derived by the library and count as invalid too.
int authIterations(const Json& meta);

} // namespace taktwerk
