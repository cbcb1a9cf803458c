// Reading a state record from its JSON text.
#pragma once

#include "calculations/json.h"

#include <string_view>

namespace taktwerk {

// The JSON value of the text, exactly as Json::parse(text, nullptr, false) gives
// it (a discarded value for text that is no JSON; of repeated keys the first keeps
// its place and the last its value), but built without copying: Json::parse adds
// the members of an object one by one, and every time the object's storage grows
// its members are copied with their whole sub-trees, which for a record of several
// archived school years costs more than the rest of reading it.
Json parseStateText(std::string_view text);

} // namespace taktwerk
