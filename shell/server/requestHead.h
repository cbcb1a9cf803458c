// The head of an HTTP/1.1 request (request line and header fields), read by the
// server before a request may cost anything: its size and number of fields are
// bounded, and only a head that is complete, well-formed and within the limits
// is looked at further (access check, limits of the route).
//
//   POST /api/action HTTP/1.1\r\n
//   Host: 127.0.0.1:4711\r\n
//   Content-Length: 27\r\n
//   \r\n
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace taktwerk {

// Far above what a browser sends (about 1 KiB in 15 fields), far below what costs.
inline constexpr std::size_t MAX_HEAD_BYTES = 16 * 1024;
inline constexpr std::size_t MAX_HEADER_FIELDS = 64;

struct RequestHead {
    std::string method;
    std::string path;  // the target up to "?"
    std::string query; // after "?", without it
    std::vector<std::pair<std::string, std::string>> fields;
    std::optional<std::uint64_t> contentLength;
    bool chunked = false; // Transfer-Encoding: chunked

    // The value of the first field of this name (compared without regard to case).
    std::optional<std::string_view> field(std::string_view name) const;
    // The value of a query parameter as sent (not decoded), or nothing.
    std::optional<std::string_view> queryParameter(std::string_view name) const;
    std::size_t bodyBytesAnnounced() const { return contentLength.value_or(0); }
};

enum class HeadProblem {
    Incomplete,        // the blank line that ends the head has not arrived yet
    TooLarge,          // more than MAX_HEAD_BYTES or MAX_HEADER_FIELDS: 431
    Malformed,         // not a request head this server reads: 400
    UnsupportedCoding, // a transfer coding other than chunked: 501
    Expectation,       // an "Expect" other than "100-continue": 417
};

// Field names, and values such as "chunked" or "same-site", are compared this way.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// Without the blanks and tabs around it, as field values and cookie pairs are read.
std::string_view trimmedWhiteSpace(std::string_view text);

struct ParsedHead {
    RequestHead head;
    std::size_t length; // bytes of the head, blank line included
};

// Reads the head at the start of `buffer` (empty lines before it are skipped, as
// some clients send one after a body). Bytes after the head are not looked at.
std::variant<ParsedHead, HeadProblem> parseRequestHead(std::string_view buffer);

} // namespace taktwerk
