#include "security/platform/cryptoPrimitives.h"

#include <windows.h>

namespace taktwerk::platform {

void secureWipe(void* data, std::size_t length) {
    SecureZeroMemory(data, length);
}

bool constantTimeEqual(const unsigned char* first, const unsigned char* second, std::size_t length) {
    // Every byte is compared; the volatile accumulator keeps the compiler from
    // leaving the loop at the first difference.
    volatile unsigned char difference = 0;
    for (std::size_t i = 0; i < length; ++i) {
        difference = difference | static_cast<unsigned char>(first[i] ^ second[i]);
    }
    return difference == 0;
}

} // namespace taktwerk::platform
