// Reading a state record from its JSON text.
#pragma once

#include "calculations/json.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace taktwerk {

// The JSON value of the text, exactly as Json::parse(text, nullptr, false) gives
// it (a discarded value for text that is no JSON; of repeated keys the first keeps
// its place and the last its value), but read by the faster reader of
// jsonReader.h and built without copying: Json::parse adds
// the members of an object one by one, and every time the object's storage grows
// its members are copied with their whole sub-trees, which for a record of several
// archived school years costs more than the rest of reading it.
// A text whose arrays and objects nest deeper than `maxDepth` levels gives a
// discarded value too.
Json parseStateText(std::string_view text, std::size_t maxDepth = static_cast<std::size_t>(-1));

// Appends the compact JSON text of the value to `text`, exactly as
// Json::dump(-1, ' ', false, Json::error_handler_t::replace) writes it (invalid
// UTF-8 replaced by U+FFFD). Texts of plain printable ASCII, the bulk of a record,
// are copied as they stand instead of character by character; numbers with a
// fraction and every other text go through the library's serializer.
void appendStateText(std::string& text, const Json& value);

} // namespace taktwerk
