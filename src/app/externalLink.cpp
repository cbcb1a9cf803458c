#include "app/externalLink.h"

#include <array>
#include <cctype>

namespace taktwerk {

namespace {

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

} // namespace

bool isExternalLink(std::string_view uri) {
    for (const char character : uri) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte <= 0x20 || byte == 0x7F) {
            return false;
        }
    }
    constexpr std::array<std::string_view, 3> SCHEMES{"https://", "http://", "mailto:"};
    for (std::string_view scheme : SCHEMES) {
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

} // namespace taktwerk
