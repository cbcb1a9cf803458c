// Reading rendered HTML in the view tests: how often a part occurs, and the texts
// of the elements with a class.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace taktwerk::testing {

inline std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The texts of every element with exactly this class attribute, in document order.
inline std::vector<std::string> textsOfClass(const std::string& html, std::string_view className) {
    std::vector<std::string> texts;
    const std::string marker = "class=\"" + std::string(className) + "\"";
    for (std::size_t at = html.find(marker); at != std::string::npos; at = html.find(marker, at + 1)) {
        std::size_t start = html.find('>', at) + 1;
        texts.push_back(html.substr(start, html.find('<', start) - start));
    }
    return texts;
}

} // namespace taktwerk::testing
