// Random identifiers of the state record.
#pragma once

#include <string>

namespace taktwerk {

// A random UUID of version 4 in lower-case 8-4-4-4-12 form, drawn from the
// operating system's cryptographically secure random source.
std::string randomUuid();

} // namespace taktwerk
