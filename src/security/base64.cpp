#include "security/base64.h"

#include <array>

namespace taktwerk {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr signed char INVALID = -1;
constexpr signed char WHITE_SPACE = -2;

// The sextet of every byte; INVALID for bytes outside the alphabet, WHITE_SPACE
// for the ASCII white space the forgiving decoder skips (tab, line feed, form
// feed, carriage return, blank).
constexpr std::array<signed char, 256> SEXTETS = [] {
    std::array<signed char, 256> table{};
    table.fill(INVALID);
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<signed char>(i);
    }
    for (unsigned char c : {'\t', '\n', '\f', '\r', ' '}) {
        table[c] = WHITE_SPACE;
    }
    return table;
}();

signed char sextetOf(char c) {
    return SEXTETS[static_cast<unsigned char>(c)];
}

// Decodes digits without white space into `out` (resized to the decoded length).
template <typename Output> bool decodeDigits(std::string_view digits, Output& out) {
    // Padding is only removed from a complete final group: "QQ==" and "QQ" decode,
    // "QQ=" does not.
    if (digits.size() % 4 == 0) {
        for (int i = 0; i < 2 && !digits.empty() && digits.back() == '='; ++i) {
            digits.remove_suffix(1);
        }
    }
    if (digits.size() % 4 == 1) {
        return false;
    }
    std::size_t length = digits.size() / 4 * 3 + (digits.size() % 4 == 0 ? 0 : digits.size() % 4 - 1);
    out = Output(length);
    unsigned char* write = out.data();
    std::size_t i = 0;
    for (; i + 4 <= digits.size(); i += 4) {
        int a = sextetOf(digits[i]);
        int b = sextetOf(digits[i + 1]);
        int c = sextetOf(digits[i + 2]);
        int d = sextetOf(digits[i + 3]);
        if ((a | b | c | d) < 0) {
            return false;
        }
        unsigned group = (static_cast<unsigned>(a) << 18) | (static_cast<unsigned>(b) << 12) |
                         (static_cast<unsigned>(c) << 6) | static_cast<unsigned>(d);
        *write++ = static_cast<unsigned char>(group >> 16);
        *write++ = static_cast<unsigned char>(group >> 8);
        *write++ = static_cast<unsigned char>(group);
    }
    // A final group of two or three digits; bits left over after its last byte are
    // ignored, as browsers do.
    std::size_t rest = digits.size() - i;
    if (rest >= 2) {
        int a = sextetOf(digits[i]);
        int b = sextetOf(digits[i + 1]);
        int c = rest == 3 ? sextetOf(digits[i + 2]) : 0;
        if ((a | b | c) < 0) {
            return false;
        }
        unsigned group = (static_cast<unsigned>(a) << 18) | (static_cast<unsigned>(b) << 12) |
                         (static_cast<unsigned>(c) << 6);
        *write++ = static_cast<unsigned char>(group >> 16);
        if (rest == 3) {
            *write++ = static_cast<unsigned char>(group >> 8);
        }
    }
    return true;
}

// Decodes into `out`; false on malformed input. White space is removed in a copy
// that is wiped afterwards, since it may be the text form of a key.
template <typename Output> bool decodeInto(std::string_view value, Output& out) {
    bool hasWhiteSpace = false;
    for (char c : value) {
        if (sextetOf(c) == WHITE_SPACE) {
            hasWhiteSpace = true;
            break;
        }
    }
    if (!hasWhiteSpace) {
        return decodeDigits(value, out);
    }
    std::string digits;
    digits.reserve(value.size());
    for (char c : value) {
        if (sextetOf(c) != WHITE_SPACE) {
            digits.push_back(c);
        }
    }
    bool decoded = decodeDigits(digits, out);
    wipeText(digits);
    return decoded;
}

} // namespace

void appendBase64(std::string& out, const unsigned char* data, std::size_t size) {
    std::size_t start = out.size();
    out.resize(start + base64Length(size));
    char* write = out.data() + start;
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        unsigned group = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        *write++ = ALPHABET[(group >> 18) & 63];
        *write++ = ALPHABET[(group >> 12) & 63];
        *write++ = ALPHABET[(group >> 6) & 63];
        *write++ = ALPHABET[group & 63];
    }
    if (size - i == 1) {
        unsigned group = data[i] << 16;
        *write++ = ALPHABET[(group >> 18) & 63];
        *write++ = ALPHABET[(group >> 12) & 63];
        *write++ = '=';
        *write++ = '=';
    } else if (size - i == 2) {
        unsigned group = (data[i] << 16) | (data[i + 1] << 8);
        *write++ = ALPHABET[(group >> 18) & 63];
        *write++ = ALPHABET[(group >> 12) & 63];
        *write++ = ALPHABET[(group >> 6) & 63];
        *write++ = '=';
    }
}

std::string bytesToBase64(const unsigned char* data, std::size_t size) {
    std::string result;
    appendBase64(result, data, size);
    return result;
}

std::string bytesToBase64(std::string_view bytes) {
    return bytesToBase64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string bytesToBase64(const SecretBytes& bytes) {
    return bytesToBase64(bytes.data(), bytes.size());
}

std::optional<std::vector<unsigned char>> base64ToBytes(std::string_view value) {
    std::vector<unsigned char> bytes;
    if (!decodeInto(value, bytes)) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<SecretBytes> base64ToSecretBytes(std::string_view value) {
    SecretBytes bytes;
    if (!decodeInto(value, bytes)) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace taktwerk
