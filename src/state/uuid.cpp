/*
 * Makes a version-4 UUID. It takes 16 bytes from the system random source, sets the version and
 * variant bits, and formats them as lower-case hex in 8-4-4-4-12 groups. When the random source
 * fails, it throws instead of returning a weaker identifier.
 */
#include "state/uuid.h"

#include "state/platform/systemRandom.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace taktwerk {

std::string randomUuid() {
    std::array<std::uint8_t, 16> bytes{};
    if (!platform::fillSystemRandom(bytes.data(), bytes.size())) {
        // There is no safe fallback for identifiers.
        throw std::runtime_error("Zufallsquelle nicht verfügbar");
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    // 32 hex digits, 4 hyphens and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

} // namespace taktwerk
