// Unicode text helpers for secrets typed by the user: UTF-8 conversion, the
// UTF-16 length a password rule counts, white space and locale-independent
// lower-casing as JavaScript engines define them (so secrets match those of other
// installations).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace taktwerk {

// Code points of UTF-8 text; every invalid byte becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// UTF-8 of code points; surrogates and values beyond U+10FFFF become U+FFFD.
std::string encodeUtf8(std::u32string_view codePoints);

// The length in UTF-16 code units: a code point beyond U+FFFF counts twice.
std::size_t utf16Length(std::string_view text);

// Unicode white space including line breaks, the no-break space and the byte
// order mark (the white space of JavaScript's trim() and \s).
bool isUnicodeWhiteSpace(char32_t codePoint);

// The text without Unicode white space at either end (JavaScript's trim()).
std::string trimUnicodeWhiteSpace(std::string_view text);

// The full default lower-case mapping, independent of any locale: İ (U+0130)
// becomes "i̇" (two code points) and a capital sigma at the end of a word "ς".
std::u32string toUnicodeLowerCase(std::u32string_view text);

} // namespace taktwerk
