/*
 * Refuses an import whose byte count exceeds its limit, and reports that limit in whole MiB.
 */
#include "security/importFileSize.h"

namespace taktwerk {

Status assertImportFileSize(std::uint64_t fileBytes, std::uint64_t maxBytes, std::string_view message) {
    if (fileBytes <= maxBytes) {
        return {};
    }
    constexpr std::uint64_t MIB = 1024 * 1024;
    // For example, 1.5 MiB (1572864 bytes) gives (1572864 + 524288) / 1048576 = 2.
    std::uint64_t limitMib = (maxBytes + MIB / 2) / MIB; // halves upward
    return Failure{std::string(message) + " Maximalgröße: " + std::to_string(limitMib) + " MB."};
}

} // namespace taktwerk
