/*
 * Appends markup to m_html and keeps the names of open elements on the stack m_openTags: open
 * pushes, close pops and writes the end tag, and str returns a copy with the remaining elements
 * closed innermost first, leaving the builder itself unchanged. Text and attribute values pass
 * through escapeHtml, while tag and attribute names are checked by isSafeName before they are
 * written.
 */
#include "app/htmlBuilder.h"

#include <algorithm>

namespace taktwerk {

namespace {

// Requires a lower-case ASCII letter first and only a-z, 0-9 or '-' after it, so "data-id" passes
// while "Div", "1a", "x_y" and the empty name fail.
bool isSafeName(std::string_view name) {
    if (name.empty() || name.front() < 'a' || name.front() > 'z') {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// Inline styles and inline event handlers are refused by the page's policy; the
// builder leaves them out rather than emitting markup the page would reject.
bool isAllowedAttribute(std::string_view name) {
    return isSafeName(name) && name != "style" && !name.starts_with("on");
}

} // namespace

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

HtmlAttribute flagAttribute(std::string_view name, bool set) {
    return HtmlAttribute{name, "", set};
}

void HtmlBuilder::writeStartTag(std::string_view tag, const std::vector<HtmlAttribute>& attributes) {
    m_html += '<';
    m_html += tag;
    for (const HtmlAttribute& attribute : attributes) {
        if (!attribute.present || !isAllowedAttribute(attribute.name)) {
            continue;
        }
        m_html += ' ';
        m_html += attribute.name;
        m_html += "=\"";
        m_html += escapeHtml(attribute.value);
        m_html += '"';
    }
    m_html += '>';
}

HtmlBuilder& HtmlBuilder::open(std::string_view tag, const std::vector<HtmlAttribute>& attributes) {
    // A refused tag becomes "div", and that same name is pushed, so close() writes the matching
    // end tag.
    std::string_view safeTag = isSafeName(tag) ? tag : std::string_view("div");
    writeStartTag(safeTag, attributes);
    m_openTags.emplace_back(safeTag);
    return *this;
}

HtmlBuilder& HtmlBuilder::close() {
    if (!m_openTags.empty()) {
        m_html += "</" + m_openTags.back() + '>';
        m_openTags.pop_back();
    }
    return *this;
}

HtmlBuilder& HtmlBuilder::element(std::string_view tag, const std::vector<HtmlAttribute>& attributes,
                                  std::string_view content) {
    return open(tag, attributes).text(content).close();
}

HtmlBuilder& HtmlBuilder::voidElement(std::string_view tag, const std::vector<HtmlAttribute>& attributes) {
    // Pushes nothing onto m_openTags, so the next close() still ends the element opened before
    // this one; a refused tag becomes "span".
    writeStartTag(isSafeName(tag) ? tag : std::string_view("span"), attributes);
    return *this;
}

HtmlBuilder& HtmlBuilder::text(std::string_view content) {
    m_html += escapeHtml(content);
    return *this;
}

HtmlBuilder& HtmlBuilder::append(const HtmlBuilder& fragment) {
    // Goes through fragment.str(), so elements the fragment left open are closed inside the
    // appended markup instead of joining this builder's stack.
    m_html += fragment.str();
    return *this;
}

std::string HtmlBuilder::str() const {
    std::string html = m_html;
    for (auto tag = m_openTags.rbegin(); tag != m_openTags.rend(); ++tag) {
        html += "</" + *tag + '>';
    }
    return html;
}

} // namespace taktwerk
