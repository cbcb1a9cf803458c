// The text of a file the user chose, read from its bytes the way a browser reads a
// file as text (the page used to send what File.text() gave): UTF-8, a leading byte
// order mark dropped, every invalid sequence replaced by U+FFFD.
#pragma once

#include <string>

namespace taktwerk {

// Takes the bytes over; valid UTF-8 is kept as it is, without a copy.
std::string fileTextFromBytes(std::string bytes);

} // namespace taktwerk
