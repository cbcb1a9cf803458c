/*
 * Checks the HTML builder: text and attribute values are escaped with & handled first, inline
 * styles, event handlers and malformed attribute or element names are dropped, and open elements
 * nest and are closed by str().
 */
#include "app/htmlBuilder.h"

#include <gtest/gtest.h>

using namespace taktwerk;

TEST(HtmlBuilder, EscapesEveryTextAndAttributeValue) {
    struct Case {
        const char* name;
        std::string text;
        std::string escaped;
    };
    // "ampersand first" shows that an existing entity is escaped again rather than kept, while
    // umlauts and the middle dot pass through unchanged.
    const Case cases[] = {
        {"markup", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"ampersand first", "&lt;", "&amp;lt;"},
        {"quotes", "a\"b'c", "a&quot;b&#39;c"},
        {"umlauts untouched", "Schüler krank · März", "Schüler krank · März"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeHtml(c.text), c.escaped) << c.name;
        // The same escaping must hold for an attribute value and for element text alike.
        EXPECT_EQ(HtmlBuilder().element("p", {{"title", c.text}}, c.text).str(),
                  "<p title=\"" + c.escaped + "\">" + c.escaped + "</p>")
            << c.name;
    }
}

// Attributes are filtered case-insensitively (ONLOAD goes too), a name holding a quote and blank
// is dropped, and the order of the kept attributes is preserved.
TEST(HtmlBuilder, RefusesInlineStylesHandlersAndOddNames) {
    std::string html = HtmlBuilder()
                           .open("div", {{"style", "color:red"},
                                         {"onclick", "steal()"},
                                         {"ONLOAD", "x"},
                                         {"data-x\" onmouseover=\"y", "z"},
                                         {"class", "kept"},
                                         {"data-notice-id", "a"}})
                           .str();
    EXPECT_EQ(html, "<div class=\"kept\" data-notice-id=\"a\"></div>");
    // An element name that is not a plain name is replaced by div, while the text is kept.
    EXPECT_EQ(HtmlBuilder().element("img src=x onerror=y", {}, "t").str(), "<div>t</div>");
}

TEST(HtmlBuilder, NestsAndClosesWhatIsOpen) {
    HtmlBuilder inner;
    inner.element("li", {}, "<b>");
    HtmlBuilder html;
    html.open("ul", {{"class", "list"}}).append(inner).open("li").text("zwei");
    EXPECT_EQ(html.str(), "<ul class=\"list\"><li>&lt;b&gt;</li><li>zwei</li></ul>");
    // close() on an empty stack is ignored, and str() closes whatever is still open, as the first
    // comparison shows.
    html.close().close().close(); // one close too many changes nothing
    EXPECT_EQ(html.str(), "<ul class=\"list\"><li>&lt;b&gt;</li><li>zwei</li></ul>");
    // flagAttribute with true writes an empty value; with false, no attribute is written at all.
    EXPECT_EQ(HtmlBuilder()
                  .voidElement("input", {{"type", "checkbox"},
                                         flagAttribute("checked", true),
                                         flagAttribute("disabled", false)})
                  .str(),
              "<input type=\"checkbox\" checked=\"\">");
}
