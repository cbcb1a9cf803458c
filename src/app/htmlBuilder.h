// The one path by which the core writes HTML. Every text and every attribute value
// goes through escapeHtml, so user texts (names, notes, labels, file names) can
// never become markup. Tag and attribute names are fixed by the calling code; the
// builder still refuses names that the page's content-security policy forbids
// (inline "style" and "on..." event handlers) and names with characters outside
// [a-z0-9-], so a mistake cannot open a hole.
//
// Example:
//   HtmlBuilder html;
//   html.open("p", {{"class", "note"}}).text(userName).close();
//   // <p class="note">Anna &lt;b&gt;</p>  for userName "Anna <b>"
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taktwerk {

// Replaces & < > " ' by character references; the result is safe as element text
// and as a quoted attribute value.
std::string escapeHtml(std::string_view text);

struct HtmlAttribute {
    std::string_view name;
    std::string value;
    bool present = true; // false leaves the attribute out (for conditional attributes)
};

// A boolean attribute such as "hidden" or "disabled" that is written only when set.
HtmlAttribute flagAttribute(std::string_view name, bool set);

class HtmlBuilder {
  public:
    // Opens an element; it stays open until close() or str().
    HtmlBuilder& open(std::string_view tag, const std::vector<HtmlAttribute>& attributes = {});
    // Closes the element opened last; does nothing when none is open.
    HtmlBuilder& close();
    // An element holding only the given text.
    HtmlBuilder& element(std::string_view tag, const std::vector<HtmlAttribute>& attributes,
                         std::string_view text);
    // An element without content and without end tag (input, br, hr).
    HtmlBuilder& voidElement(std::string_view tag, const std::vector<HtmlAttribute>& attributes = {});
    HtmlBuilder& text(std::string_view text);
    // Appends a finished fragment of another builder (already escaped).
    HtmlBuilder& append(const HtmlBuilder& fragment);

    // The markup with every element still open closed.
    std::string str() const;

  private:
    void writeStartTag(std::string_view tag, const std::vector<HtmlAttribute>& attributes);

    std::string m_html;
    std::vector<std::string> m_openTags;
};

} // namespace taktwerk
