/*
 * Recognises web and e-mail addresses and writes them as links through HtmlBuilder. isExternalLink
 * is the one gate: appendExternalLink writes an anchor only for what it accepts and plain text
 * otherwise. appendTextWithLinks scans running text with findAddress, writes the text between
 * addresses as plain text and passes each address to appendExternalLink, prefixing mailto: for
 * e-mail. The scan resumes after each address, so no character is written twice.
 */
#include "app/externalLink.h"

#include <array>
#include <cctype>
#include <optional>
#include <string>

namespace taktwerk {

namespace {

// Only `text` is lower-cased, so `prefix` must already be lower case, as every caller passes it.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t index = 0; index < prefix.size(); ++index) {
        if (std::tolower(static_cast<unsigned char>(text[index])) != prefix[index]) {
            return false;
        }
    }
    return true;
}

// Ends a web address at blanks, control characters, DEL, double quotes and angle brackets.
bool isAddressCharacter(char character) {
    const auto byte = static_cast<unsigned char>(character);
    return byte > 0x20 && byte != 0x7F && character != '"' && character != '<' && character != '>';
}

bool isMailLocalCharacter(char character) {
    return std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '.' || character == '_' ||
           character == '%' || character == '+' || character == '-';
}

bool isMailDomainCharacter(char character) {
    return std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '.' || character == '-';
}

// Characters that end a sentence or a bracket rather than an address.
std::size_t withoutTrailingPunctuation(std::string_view text, std::size_t begin, std::size_t end) {
    while (end > begin && std::string_view(".,;:!?)]'").find(text[end - 1]) != std::string_view::npos) {
        --end;
    }
    return end;
}

struct FoundAddress {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool isMail = false;
};

// The first web or e-mail address in `text` at or after `from`.
std::optional<FoundAddress> findAddress(std::string_view text, std::size_t from) {
    for (std::size_t index = from; index < text.size(); ++index) {
        if (startsWithIgnoringCase(text.substr(index), "https://") ||
            startsWithIgnoringCase(text.substr(index), "http://")) {
            std::size_t end = index;
            while (end < text.size() && isAddressCharacter(text[end])) {
                ++end;
            }
            end = withoutTrailingPunctuation(text, index, end);
            if (isExternalLink(text.substr(index, end - index))) {
                return FoundAddress{index, end, false};
            }
        }
        if (text[index] == '@') {
            std::size_t begin = index;
            // The local part is extended backwards, but not past `from`, so text already written
            // or linked is not claimed again.
            while (begin > from && isMailLocalCharacter(text[begin - 1])) {
                --begin;
            }
            std::size_t end = index + 1;
            while (end < text.size() && isMailDomainCharacter(text[end])) {
                ++end;
            }
            end = withoutTrailingPunctuation(text, index + 1, end);
            std::string_view domain = text.substr(index + 1, end - index - 1);
            // Needs at least one local character, a dot in the domain and no leading dot, so "a@b"
            // and "@x.de" are skipped. The dot test comes first and guarantees that front() has a
            // character.
            if (begin < index && domain.find('.') != std::string_view::npos && domain.front() != '.') {
                return FoundAddress{begin, end, true};
            }
        }
    }
    return std::nullopt;
}

} // namespace

bool isExternalLink(std::string_view uri) {
    for (const char character : uri) {
        const auto byte = static_cast<unsigned char>(character);
        // Any blank or control character anywhere rejects the whole address.
        if (byte <= 0x20 || byte == 0x7F) {
            return false;
        }
    }
    constexpr std::array<std::string_view, 3> SCHEMES{"https://", "http://", "mailto:"};
    for (std::string_view scheme : SCHEMES) {
        // Something must follow the scheme, so "mailto:" alone is rejected.
        if (startsWithIgnoringCase(uri, scheme) && uri.size() > scheme.size()) {
            return true;
        }
    }
    return false;
}

void appendExternalLink(HtmlBuilder& html, std::string_view uri, std::string_view text) {
    if (!isExternalLink(uri)) {
        html.text(text);
        return;
    }
    html.element("a", {{"href", std::string(uri)}, {"target", "_blank"}, {"rel", "noopener noreferrer"}},
                 text);
}

void appendTextWithLinks(HtmlBuilder& html, std::string_view text) {
    std::size_t written = 0;
    // Each round writes the plain text before the address and then the link, and moves past it;
    // the text after the last address is written at the end.
    while (auto address = findAddress(text, written)) {
        html.text(text.substr(written, address->begin - written));
        std::string_view shown = text.substr(address->begin, address->end - address->begin);
        appendExternalLink(html, address->isMail ? "mailto:" + std::string(shown) : std::string(shown),
                           shown);
        written = address->end;
    }
    html.text(text.substr(written));
}

} // namespace taktwerk
