/*
 * Strips white space from both ends of a text by repeatedly removing any whole UTF-8 sequence
 * listed in WHITE_SPACE. It returns a view into the caller's text, which must outlive it.
 */
#include "calculations/textTrim.h"

#include <array>

namespace taktwerk {

namespace {

constexpr std::array<std::string_view, 25> WHITE_SPACE{
    " ",      "\t",     "\n",     "\r",     "\v",     "\f",     "\u00a0", "\u1680", "\u2000",
    "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
    "\u200a", "\u2028", "\u2029", "\u202f", "\u205f", "\u3000", "\ufeff"};

std::size_t leadingSpaceSize(std::string_view text) {
    for (std::string_view space : WHITE_SPACE) {
        if (text.starts_with(space)) {
            return space.size();
        }
    }
    return 0;
}

std::size_t trailingSpaceSize(std::string_view text) {
    for (std::string_view space : WHITE_SPACE) {
        if (text.ends_with(space)) {
            return space.size();
        }
    }
    return 0;
}

} // namespace

std::string_view trimWhiteSpace(std::string_view text) {
    while (std::size_t size = leadingSpaceSize(text)) {
        text.remove_prefix(size);
    }
    while (std::size_t size = trailingSpaceSize(text)) {
        text.remove_suffix(size);
    }
    return text;
}

} // namespace taktwerk
