/*
 * An empty body: standard output needs no mode change here.
 */
#include "platform/binaryOutput.h"

namespace taktwerk::platform {

void useBinaryStandardOutput() {}

} // namespace taktwerk::platform
