#include "security/base64.h"

namespace taktwerk {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextetOf(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// ASCII white space as the forgiving decoder defines it: tab, line feed, form
// feed, carriage return and blank.
bool isAsciiWhiteSpace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// Decodes into `out` (resized to the decoded length), collecting the digits in `digits`.
template <typename Output> bool decodeDigits(std::string& digits, std::string_view value, Output& out) {
    digits.reserve(value.size());
    for (char c : value) {
        if (!isAsciiWhiteSpace(c)) {
            digits.push_back(c);
        }
    }
    // Padding is only removed from a complete final group: "QQ==" and "QQ" decode,
    // "QQ=" does not.
    if (digits.size() % 4 == 0) {
        for (int i = 0; i < 2 && !digits.empty() && digits.back() == '='; ++i) {
            digits.pop_back();
        }
    }
    if (digits.size() % 4 == 1) {
        return false;
    }
    std::size_t length = digits.size() / 4 * 3 + (digits.size() % 4 == 0 ? 0 : digits.size() % 4 - 1);
    out = Output(length);
    std::size_t written = 0;
    unsigned buffer = 0; // holds up to 24 bits of not yet written sextets
    int bits = 0;
    for (char c : digits) {
        int sextet = sextetOf(c);
        if (sextet < 0) {
            return false;
        }
        buffer = (buffer << 6) | static_cast<unsigned>(sextet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.data()[written++] = static_cast<unsigned char>((buffer >> bits) & 0xFF);
        }
    }
    // Bits left over after the last byte are ignored, as browsers do.
    return written == length;
}

// Decodes into `out`; false on malformed input. The copy of the digits is wiped,
// since it may be the text form of a key.
template <typename Output> bool decodeInto(std::string_view value, Output& out) {
    std::string digits;
    bool decoded = decodeDigits(digits, value, out);
    wipeText(digits);
    return decoded;
}

} // namespace

std::string bytesToBase64(const unsigned char* data, std::size_t size) {
    std::string result;
    result.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        unsigned group = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        result.push_back(ALPHABET[(group >> 18) & 63]);
        result.push_back(ALPHABET[(group >> 12) & 63]);
        result.push_back(ALPHABET[(group >> 6) & 63]);
        result.push_back(ALPHABET[group & 63]);
    }
    if (size - i == 1) {
        unsigned group = data[i] << 16;
        result.push_back(ALPHABET[(group >> 18) & 63]);
        result.push_back(ALPHABET[(group >> 12) & 63]);
        result += "==";
    } else if (size - i == 2) {
        unsigned group = (data[i] << 16) | (data[i + 1] << 8);
        result.push_back(ALPHABET[(group >> 18) & 63]);
        result.push_back(ALPHABET[(group >> 12) & 63]);
        result.push_back(ALPHABET[(group >> 6) & 63]);
        result.push_back('=');
    }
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
