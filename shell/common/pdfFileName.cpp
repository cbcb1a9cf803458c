#include "common/pdfFileName.h"

#include <algorithm>
#include <cctype>

namespace taktwerk {

namespace {

constexpr std::string_view PDF_EXTENSION = ".pdf";
constexpr std::string_view FALLBACK_STEM = "Taktwerk";

bool isControl(char character) {
    auto byte = static_cast<unsigned char>(character);
    return byte < 0x20 || byte == 0x7f;
}

bool endsWithPdf(std::string_view name) {
    if (name.size() < PDF_EXTENSION.size()) {
        return false;
    }
    std::string_view tail = name.substr(name.size() - PDF_EXTENSION.size());
    return std::equal(tail.begin(), tail.end(), PDF_EXTENSION.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Blanks and dots at the ends: a leading dot would hide the file, trailing ones
// would give "name..pdf".
std::string_view trimmed(std::string_view text) {
    auto edge = [](char character) { return character == ' ' || character == '.'; };
    while (!text.empty() && edge(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && edge(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Cuts to at most `limit` bytes without splitting a UTF-8 sequence.
std::string_view cutAtCharacter(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

} // namespace

std::string proposedPdfFileName(std::string_view suggested) {
    std::size_t folderEnd = suggested.find_last_of("/\\");
    std::string_view base = folderEnd == std::string_view::npos ? suggested : suggested.substr(folderEnd + 1);
    std::string name;
    name.reserve(base.size());
    std::copy_if(base.begin(), base.end(), std::back_inserter(name), [](char c) { return !isControl(c); });

    // The extension is looked for before leading dots go, so that ".pdf" alone is no name.
    std::string_view stem = name;
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) {
        stem.remove_suffix(1);
    }
    if (endsWithPdf(stem)) {
        stem.remove_suffix(PDF_EXTENSION.size());
    }
    stem = trimmed(cutAtCharacter(trimmed(stem), MAX_PDF_FILE_NAME_BYTES - PDF_EXTENSION.size()));
    if (stem.empty()) {
        stem = FALLBACK_STEM;
    }
    return std::string(stem) + std::string(PDF_EXTENSION);
}

} // namespace taktwerk
