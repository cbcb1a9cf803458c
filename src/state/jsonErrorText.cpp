#include "state/jsonErrorText.h"

#include "calculations/json.h"

#include <algorithm>

namespace taktwerk {

namespace {

// Where a parser stopped, as the user counts: line and column (characters, not
// bytes) from 1.
std::string positionText(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t index = 0; index < offset; ++index) {
        unsigned char c = static_cast<unsigned char>(text[index]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) { // not a UTF-8 continuation byte
            ++column;
        }
    }
    return "Zeile " + std::to_string(line) + ", Spalte " + std::to_string(column);
}

} // namespace

std::string jsonErrorDescription(std::string_view text) {
    std::string prefix = "Datei enthält kein gültiges JSON: ";
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return prefix + "Die Datei ist leer.";
    }
    try {
        Json ignored = Json::parse(text);
    } catch (const Json::parse_error& error) {
        // nlohmann counts the byte at which it stopped from 1.
        std::size_t offset = error.byte > 0 ? error.byte - 1 : 0;
        if (offset >= text.size()) {
            return prefix + "Der Text endet vorzeitig (" + positionText(text, text.size()) + ").";
        }
        return prefix + "Unerwartetes Zeichen in " + positionText(text, offset) + ".";
    } catch (...) {
    }
    return prefix + "Der Text ist nicht lesbar.";
}

} // namespace taktwerk
