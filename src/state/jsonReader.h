// A reader of JSON text that reports what it reads to a handler with the event
// interface of the JSON library's SAX parser (null, boolean, number_integer,
// number_unsigned, number_float, string, start_object, key, end_object,
// start_array, end_array), and accepts and rejects exactly the texts the library's
// parser does: a leading UTF-8 byte-order mark is skipped, strings must be valid
// UTF-8 without control characters, \u escapes pair their surrogates, integers
// that do not fit 64 bits become floating-point numbers, a number that overflows
// double is refused, and nothing but white space may follow the value (up to a
// NUL byte, where the text ends).
//
// It exists for speed: the library's lexer takes the text one character at a
// time through several layers, which for a record of several megabytes costs more
// than building the tree. Here runs of plain characters are found in one pass and
// copied at once. Containers are tracked on an explicit stack, so any nesting
// depth is read without recursion.
#pragma once

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

namespace jsonReaderDetail {

inline bool isWhiteSpace(char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\r';
}

inline bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

inline int hexValue(char character) {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    return -1;
}

inline void appendUtf8(std::string& text, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence at `at` (of at most `left`
// bytes) that begins with a byte of 0x80 or above, or 0 when it is not one:
// no overlong forms, no surrogates, nothing above U+10FFFF.
inline std::size_t utf8SequenceLength(const unsigned char* at, std::size_t left) {
    auto within = [](unsigned char byte, unsigned char low, unsigned char high) {
        return byte >= low && byte <= high;
    };
    const unsigned char lead = at[0];
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (within(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3;
        secondLow = 0xA0;
    } else if (within(lead, 0xE1, 0xEC) || within(lead, 0xEE, 0xEF)) {
        length = 3;
    } else if (lead == 0xED) {
        length = 3;
        secondHigh = 0x9F;
    } else if (lead == 0xF0) {
        length = 4;
        secondLow = 0x90;
    } else if (within(lead, 0xF1, 0xF3)) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4;
        secondHigh = 0x8F;
    } else {
        return 0;
    }
    if (left < length || !within(at[1], secondLow, secondHigh)) {
        return 0;
    }
    for (std::size_t index = 2; index < length; ++index) {
        if (!within(at[index], 0x80, 0xBF)) {
            return 0;
        }
    }
    return length;
}

template <typename Handler> class Reader {
  public:
    // The library's parser takes a NUL byte for the end of the text (inside a
    // string it is an error either way), and so does this reader.
    Reader(std::string_view text, Handler& handler, std::size_t maxDepth)
        : m_at(text.data()), m_end(text.data() + std::min(text.find('\0'), text.size())), m_handler(handler),
          m_maxDepth(maxDepth) {}

    bool read() {
        if (m_end - m_at >= 3 && m_at[0] == '\xEF' && m_at[1] == '\xBB' && m_at[2] == '\xBF') {
            m_at += 3;
        }
        return readValue() && finish();
    }

  private:
    // After the first value: the rest of the containers it opened, then nothing
    // but white space.
    bool finish() {
        for (;;) {
            skipWhiteSpace();
            if (m_open.empty()) {
                return m_at == m_end;
            }
            if (!continueContainer()) {
                return false;
            }
        }
    }

    // After a value inside a container: the next member or element, or the
    // container's end.
    bool continueContainer() {
        if (m_at == m_end) {
            return false;
        }
        const bool isObject = m_open.back();
        const char next = *m_at++;
        if (next == ',') {
            return isObject ? readMember() : readValue();
        }
        if (next == (isObject ? '}' : ']')) {
            m_open.pop_back();
            return isObject ? m_handler.end_object() : m_handler.end_array();
        }
        return false;
    }

    // A key, its colon and the start of its value.
    bool readMember() {
        skipWhiteSpace();
        if (m_at == m_end || *m_at != '"') {
            return false;
        }
        ++m_at;
        std::string key;
        if (!readString(key) || !m_handler.key(key)) {
            return false;
        }
        skipWhiteSpace();
        if (m_at == m_end || *m_at != ':') {
            return false;
        }
        ++m_at;
        return readValue();
    }

    // A scalar, or the opening of a container with its first member or element.
    bool readValue() {
        skipWhiteSpace();
        if (m_at == m_end) {
            return false;
        }
        switch (*m_at) {
        case '{':
            ++m_at;
            if (m_open.size() >= m_maxDepth || !m_handler.start_object(static_cast<std::size_t>(-1))) {
                return false;
            }
            skipWhiteSpace();
            if (m_at != m_end && *m_at == '}') {
                ++m_at;
                return m_handler.end_object();
            }
            m_open.push_back(true);
            return readMember();
        case '[':
            ++m_at;
            if (m_open.size() >= m_maxDepth || !m_handler.start_array(static_cast<std::size_t>(-1))) {
                return false;
            }
            skipWhiteSpace();
            if (m_at != m_end && *m_at == ']') {
                ++m_at;
                return m_handler.end_array();
            }
            m_open.push_back(false);
            return readValue();
        case '"': {
            ++m_at;
            std::string text;
            return readString(text) && m_handler.string(text);
        }
        case 't':
            return readWord("true") && m_handler.boolean(true);
        case 'f':
            return readWord("false") && m_handler.boolean(false);
        case 'n':
            return readWord("null") && m_handler.null();
        default:
            return readNumber();
        }
    }

    bool readWord(std::string_view word) {
        if (static_cast<std::size_t>(m_end - m_at) < word.size() ||
            std::string_view(m_at, word.size()) != word) {
            return false;
        }
        m_at += word.size();
        return true;
    }

    // The rest of a string after its opening quote, into `text`.
    bool readString(std::string& text) {
        for (;;) {
            const char* run = m_at;
            while (m_at != m_end) {
                const auto byte = static_cast<unsigned char>(*m_at);
                if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\') {
                    break;
                }
                ++m_at;
            }
            text.append(run, m_at);
            if (m_at == m_end) {
                return false;
            }
            const auto byte = static_cast<unsigned char>(*m_at);
            if (byte == '"') {
                ++m_at;
                return true;
            }
            if (byte == '\\') {
                ++m_at;
                if (!readEscape(text)) {
                    return false;
                }
            } else if (byte >= 0x80) {
                const std::size_t length = utf8SequenceLength(reinterpret_cast<const unsigned char*>(m_at),
                                                              static_cast<std::size_t>(m_end - m_at));
                if (length == 0) {
                    return false;
                }
                text.append(m_at, length);
                m_at += length;
            } else {
                return false; // a control character
            }
        }
    }

    bool readEscape(std::string& text) {
        if (m_at == m_end) {
            return false;
        }
        switch (*m_at++) {
        case '"':
            text += '"';
            return true;
        case '\\':
            text += '\\';
            return true;
        case '/':
            text += '/';
            return true;
        case 'b':
            text += '\b';
            return true;
        case 'f':
            text += '\f';
            return true;
        case 'n':
            text += '\n';
            return true;
        case 'r':
            text += '\r';
            return true;
        case 't':
            text += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        std::uint32_t codePoint = 0;
        if (!readHexQuad(codePoint)) {
            return false;
        }
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
            return false; // a low surrogate without its high one
        }
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            std::uint32_t low = 0;
            if (!readWord("\\u") || !readHexQuad(low) || low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(text, codePoint);
        return true;
    }

    bool readHexQuad(std::uint32_t& value) {
        if (m_end - m_at < 4) {
            return false;
        }
        value = 0;
        for (int index = 0; index < 4; ++index) {
            const int digit = hexValue(*m_at++);
            if (digit < 0) {
                return false;
            }
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        return true;
    }

    // A number: an optional minus, an integer part without leading zeros, an
    // optional fraction and an optional exponent.
    bool readNumber() {
        const char* start = m_at;
        const bool negative = *m_at == '-';
        if (negative) {
            ++m_at;
        }
        if (m_at == m_end || !isDigit(*m_at)) {
            return false;
        }
        if (*m_at == '0') {
            ++m_at;
        } else {
            skipDigits();
        }
        bool isInteger = true;
        if (m_at != m_end && *m_at == '.') {
            ++m_at;
            if (!skipDigits()) {
                return false;
            }
            isInteger = false;
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-')) {
                ++m_at;
            }
            if (!skipDigits()) {
                return false;
            }
            isInteger = false;
        }
        if (isInteger) {
            if (negative) {
                std::int64_t value = 0;
                if (std::from_chars(start, m_at, value).ec == std::errc()) {
                    return m_handler.number_integer(value);
                }
            } else {
                std::uint64_t value = 0;
                if (std::from_chars(start, m_at, value).ec == std::errc()) {
                    return m_handler.number_unsigned(value);
                }
            }
        }
        return readFloat(start);
    }

    // A number read as double; one too large for it is refused, one too small
    // becomes what the C library makes of it (zero or a subnormal value).
    bool readFloat(const char* start) {
        double value = 0;
        const auto result = std::from_chars(start, m_at, value);
        if (result.ec == std::errc::result_out_of_range) {
            const std::string copy(start, m_at);
            errno = 0;
            value = std::strtod(copy.c_str(), nullptr);
        } else if (result.ec != std::errc()) {
            return false;
        }
        if (!std::isfinite(value)) {
            return false;
        }
        std::string text(start, m_at);
        return m_handler.number_float(value, text);
    }

    // Digits at the current position; false when there is none.
    bool skipDigits() {
        const char* first = m_at;
        while (m_at != m_end && isDigit(*m_at)) {
            ++m_at;
        }
        return m_at != first;
    }

    void skipWhiteSpace() {
        while (m_at != m_end && isWhiteSpace(*m_at)) {
            ++m_at;
        }
    }

    const char* m_at;
    const char* m_end;
    Handler& m_handler;
    std::size_t m_maxDepth;
    std::vector<bool> m_open; // the open containers, innermost last: true for an object
};

} // namespace jsonReaderDetail

// Reads `text` and reports its value to `handler`; false when the text is no JSON,
// when arrays and objects nest deeper than `maxDepth` levels ("[]" is one level,
// "[{}]" two), or when the handler stopped (a handler method returned false).
template <typename Handler>
bool readJson(std::string_view text, Handler& handler, std::size_t maxDepth = static_cast<std::size_t>(-1)) {
    return jsonReaderDetail::Reader<Handler>(text, handler, maxDepth).read();
}

} // namespace taktwerk
