#include "app/fileText.h"

#include <cstddef>
#include <string_view>

namespace taktwerk {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at `at`, or the length of its maximal
// invalid prefix as a negative number (at least one byte), as the WHATWG decoder
// splits invalid input: each such prefix becomes one U+FFFD.
int sequenceAt(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    unsigned char lead = byte(at);
    if (lead <= 0x7F) {
        return 1;
    }
    int needed = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        lower = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        upper = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        lower = lead == 0xF0 ? 0x90 : 0x80;
        upper = lead == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
    } else {
        return -1;
    }
    for (int seen = 1; seen <= needed; ++seen) {
        std::size_t index = at + static_cast<std::size_t>(seen);
        if (index >= text.size() || byte(index) < lower || byte(index) > upper) {
            return -seen;
        }
        lower = 0x80;
        upper = 0xBF;
    }
    return needed + 1;
}

} // namespace

std::string fileTextFromBytes(std::string bytes) {
    if (std::string_view(bytes).starts_with(BYTE_ORDER_MARK)) {
        bytes.erase(0, BYTE_ORDER_MARK.size());
    }
    std::string_view text = bytes;
    std::size_t at = 0;
    while (at < text.size()) {
        int length = sequenceAt(text, at);
        if (length < 0) {
            break;
        }
        at += static_cast<std::size_t>(length);
    }
    if (at == text.size()) {
        return bytes;
    }
    std::string repaired(text.substr(0, at));
    while (at < text.size()) {
        int length = sequenceAt(text, at);
        if (length > 0) {
            repaired.append(text.substr(at, static_cast<std::size_t>(length)));
            at += static_cast<std::size_t>(length);
        } else {
            repaired.append(REPLACEMENT);
            at += static_cast<std::size_t>(-length);
        }
    }
    return repaired;
}

} // namespace taktwerk
