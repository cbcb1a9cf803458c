// Standard Base64 (RFC 4648, section 4): the alphabet A-Z, a-z, 0-9, "+", "/",
// with trailing "=" padding when encoding and without line breaks.
//
// Decoding is forgiving where browsers' atob() is: ASCII white space anywhere is
// ignored and the trailing "=" may be left out ("QQ" and "QQ==" both give "A").
// Any other character, padding that is not at the end of a complete group, or a
// length that leaves a single character over fails.
#pragma once

#include "security/secretBytes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

std::string bytesToBase64(const unsigned char* data, std::size_t size);

// Appends the Base64 of the bytes to `out` (for texts built piece by piece).
void appendBase64(std::string& out, const unsigned char* data, std::size_t size);

// The length of the Base64 text of `size` bytes, padding included.
constexpr std::size_t base64Length(std::size_t size) {
    return (size + 2) / 3 * 4;
}
std::string bytesToBase64(std::string_view bytes);
std::string bytesToBase64(const SecretBytes& bytes);

std::optional<std::vector<unsigned char>> base64ToBytes(std::string_view value);

// As base64ToBytes, decoding straight into wiped memory; for keys.
std::optional<SecretBytes> base64ToSecretBytes(std::string_view value);

} // namespace taktwerk
