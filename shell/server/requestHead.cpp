/*
 * Parses an HTTP/1.1 request head in two passes. The first pass checks size and line endings over
 * whatever bytes have arrived, so an oversized or bare-LF head fails before its blank line comes.
 * The second pass splits the request line and each field line into a RequestHead, copying them
 * into strings. The returned length tells the caller where the body begins.
 */
#include "server/requestHead.h"

#include <algorithm>
#include <cctype>

namespace taktwerk {

namespace {

constexpr std::string_view CRLF = "\r\n";

// A character of a token (method, field name), RFC 9110 section 5.6.2.
bool isTokenCharacter(char c) {
    // The unsigned char cast keeps bytes above 0x7F from reaching isalnum as negative values.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

bool isVisible(char c) {
    // Whether char is signed or not, space, control bytes, DEL and every byte above 0x7E fail
    // here, so a target with a space or a non-ASCII byte is refused.
    return c > 0x20 && c < 0x7F;
}

std::optional<std::uint64_t> decimal(std::string_view text) {
    // The 18-digit cap keeps the value below 10^18, so it cannot overflow. For example, "27" gives
    // 2*10+7 = 27, while "", "+27" or a 19-digit number give nothing.
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

bool parseRequestLine(std::string_view line, RequestHead& head) {
    std::size_t first = line.find(' ');
    // Exactly two spaces are allowed. A single space leaves second at npos; "GET /a b HTTP/1.1"
    // has a third space and is refused.
    std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos) {
        return false;
    }
    std::string_view method = line.substr(0, first);
    std::string_view target = line.substr(first + 1, second - first - 1);
    std::string_view version = line.substr(second + 1);
    if (!isToken(method) || target.empty() || target.front() != '/' ||
        !std::all_of(target.begin(), target.end(), isVisible) ||
        (version != "HTTP/1.1" && version != "HTTP/1.0")) {
        return false;
    }
    head.method = method;
    std::size_t question = target.find('?');
    head.path = target.substr(0, question);
    // For example, "/api/x?a=1" gives path "/api/x" and query "a=1". Without "?", substr(0, npos)
    // takes the whole target and query stays empty.
    head.query = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
    return true;
}

// Reads one field line into the head; a problem when it may not be served.
std::optional<HeadProblem> addField(std::string_view line, RequestHead& head) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) {
        return HeadProblem::Malformed; // also a folded line, which begins with white space
    }
    std::string_view name = line.substr(0, colon);
    std::string_view value = trimmedWhiteSpace(line.substr(colon + 1));
    // After trimming, any control byte other than tab, or DEL, in the value refuses the head.
    if (std::any_of(value.begin(), value.end(),
                    [](char c) { return c != '\t' && static_cast<unsigned char>(c) < 0x20; }) ||
        value.find('\x7F') != std::string_view::npos) {
        return HeadProblem::Malformed;
    }
    if (head.fields.size() >= MAX_HEADER_FIELDS) {
        return HeadProblem::TooLarge;
    }
    if (equalsIgnoringCase(name, "Content-Length")) {
        auto length = decimal(value);
        // A second Content-Length is Malformed even when its value is the same.
        if (!length || head.contentLength) {
            return HeadProblem::Malformed;
        }
        head.contentLength = length;
    } else if (equalsIgnoringCase(name, "Transfer-Encoding")) {
        // Only a single "chunked" passes; a list such as "gzip, chunked", or a second
        // Transfer-Encoding field, gives UnsupportedCoding.
        if (!equalsIgnoringCase(value, "chunked") || head.chunked) {
            return HeadProblem::UnsupportedCoding;
        }
        head.chunked = true;
    } else if (equalsIgnoringCase(name, "Expect") && !equalsIgnoringCase(value, "100-continue")) {
        return HeadProblem::Expectation;
    }
    head.fields.emplace_back(name, value);
    return std::nullopt;
}

} // namespace

std::string_view trimmedWhiteSpace(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<std::string_view> RequestHead::field(std::string_view name) const {
    for (const auto& [fieldName, value] : fields) {
        if (equalsIgnoringCase(fieldName, name)) {
            return std::string_view(value);
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> RequestHead::queryParameter(std::string_view name) const {
    std::string_view rest = query;
    while (!rest.empty()) {
        std::size_t end = rest.find('&');
        std::string_view pair = rest.substr(0, end);
        std::size_t equals = pair.find('=');
        // Names compare case-sensitively, and a pair without "=" yields an empty value. For
        // example, in "a&b=2", a gives "" and b gives "2".
        if (pair.substr(0, equals) == name) {
            return equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        }
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::variant<ParsedHead, HeadProblem> parseRequestHead(std::string_view buffer) {
    std::size_t start = 0;
    // At most four leading CRLF pairs are skipped (start stops at 8); for example, "\r\nGET ..."
    // starts at 2.
    while (buffer.substr(start, 2) == CRLF && start < 8) {
        start += 2;
    }
    std::string_view text = buffer.substr(start);
    std::size_t end = text.find("\r\n\r\n");
    // Only bytes up to and including the blank line count toward MAX_HEAD_BYTES, so a following
    // body does not. Without a blank line, everything received counts.
    std::size_t looked = end == std::string_view::npos ? text.size() : end + 4;
    if (looked > MAX_HEAD_BYTES) {
        return HeadProblem::TooLarge;
    }
    // A line ended by a bare line feed, or more lines than a head may have, are
    // refused before the head is complete.
    std::size_t lines = 0;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos && at < looked;
         at = text.find('\n', at + 1)) {
        if (at == 0 || text[at - 1] != '\r') {
            return HeadProblem::Malformed;
        }
        // A request line, 64 fields and the blank line end in 66 line feeds, the most allowed.
        if (++lines > MAX_HEADER_FIELDS + 2) { // the request line, the fields, the blank line
            return HeadProblem::TooLarge;
        }
    }
    if (end == std::string_view::npos) {
        return HeadProblem::Incomplete;
    }

    // length includes the skipped empty lines, so the body starts at buffer offset length.
    ParsedHead parsed{RequestHead{}, start + end + 4};
    // This keeps the last field's CRLF but drops the blank line, so every line inside ends in CRLF
    // and the loop stops at the end.
    std::string_view headLines = text.substr(0, end + 2);
    std::size_t lineEnd = headLines.find(CRLF);
    if (!parseRequestLine(headLines.substr(0, lineEnd), parsed.head)) {
        return HeadProblem::Malformed;
    }
    for (std::size_t at = lineEnd + 2; at < headLines.size(); at = lineEnd + 2) {
        lineEnd = headLines.find(CRLF, at);
        if (auto problem = addField(headLines.substr(at, lineEnd - at), parsed.head)) {
            return *problem;
        }
    }
    if (parsed.head.chunked && parsed.head.contentLength) {
        return HeadProblem::Malformed; // which of the two frames the body would be a guess
    }
    return parsed;
}

} // namespace taktwerk
