// Bytes from the cryptographically secure random source of the platform's crypto
// library (OpenSSL's RAND_bytes on Linux, BCryptGenRandom on Windows).
#pragma once

#include "security/result.h"
#include "security/secretBytes.h"

#include <cstddef>

namespace taktwerk {

// `length` random bytes; fails only when the random source is unavailable.
Result<SecretBytes> randomBytes(std::size_t length);

} // namespace taktwerk
