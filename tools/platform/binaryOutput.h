// Standard output that passes bytes through unchanged. Windows' C library turns
// every "\n" written to a text stream into "\r\n", which would double the CR of text
// that ends its lines in CR LF itself; POSIX streams never convert. One file per
// platform (platform/posix/, platform/windows/).
#pragma once

namespace taktwerk::platform {

// Before the first write to standard output.
void useBinaryStandardOutput();

} // namespace taktwerk::platform
