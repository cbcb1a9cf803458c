// Which addresses the page may hand to the user's own programs: web pages
// (http, https) and e-mail addresses (mailto). Everything else (files, other
// schemes, the application's own pages) is never handed out.
#pragma once

#include "app/htmlBuilder.h"

#include <string_view>

namespace taktwerk {

// Whether `uri` is an http, https or mailto address with something after the
// scheme and without control characters or blanks.
bool isExternalLink(std::string_view uri);

// A link to such an address: in the browser it opens in a new tab that cannot
// reach back into this page or learn where it came from; the desktop window hands
// it to the user's default browser or mail program. Any other address is written
// as plain text.
void appendExternalLink(HtmlBuilder& html, std::string_view uri, std::string_view text);

// Running text in which web addresses (http://, https://) and e-mail addresses
// (name@example.org) become such links; the rest is written as text. Punctuation
// that ends a sentence after an address stays outside the link.
void appendTextWithLinks(HtmlBuilder& html, std::string_view text);

} // namespace taktwerk
