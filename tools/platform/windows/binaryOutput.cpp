/*
 * Switches standard output to binary mode so the C library writes "\n" without adding a CR.
 */
#include "platform/binaryOutput.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace taktwerk::platform {

void useBinaryStandardOutput() {
    _setmode(_fileno(stdout), _O_BINARY);
}

} // namespace taktwerk::platform
