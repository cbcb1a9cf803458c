// Trimming of user texts the way the page trims them: ASCII white space and the
// Unicode space characters (no-break space, ideographic space, byte order mark ...).
#pragma once

#include <string_view>

namespace taktwerk {

// The text without leading and trailing white space.
std::string_view trimWhiteSpace(std::string_view text);

} // namespace taktwerk
