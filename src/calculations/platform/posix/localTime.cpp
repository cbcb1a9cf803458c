/*
 * Implements the POSIX variant with localtime_r, which writes into the caller's struct.
 */
#include "calculations/platform/localTime.h"

namespace taktwerk::platform {

bool toLocalTime(std::time_t seconds, std::tm& local) {
    return localtime_r(&seconds, &local) != nullptr;
}

} // namespace taktwerk::platform
