// Random bytes straight from the operating system (getrandom on Linux,
// BCryptGenRandom on Windows), for identifiers made below the security layer; the
// build picks one implementation file per platform.
#pragma once

#include <cstddef>
#include <cstdint>

namespace taktwerk::platform {

// Fills the bytes; false when the system offers no random source.
bool fillSystemRandom(std::uint8_t* bytes, std::size_t count);

} // namespace taktwerk::platform
