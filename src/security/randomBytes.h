// Bytes from the cryptographically secure random source (OpenSSL's RAND_bytes,
// seeded by the operating system).
#pragma once

#include "security/result.h"
#include "security/secretBytes.h"

#include <cstddef>

namespace taktwerk {

// `length` random bytes; fails only when the random source is unavailable.
Result<SecretBytes> randomBytes(std::size_t length);

} // namespace taktwerk
