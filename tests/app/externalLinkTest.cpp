/*
 * Checks the rules for links leaving the app: isExternalLink accepts http, https and mailto
 * addresses with content after the scheme and refuses other schemes, spaces and line breaks.
 * appendExternalLink writes an accepted address as an anchor that opens a new tab without opener
 * or referrer, and a refused one as the escaped label alone. appendTextWithLinks finds addresses
 * in running text, turns them into such anchors and escapes all other text.
 */
#include "app/externalLink.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace taktwerk {
namespace {

TEST(ExternalLink, HandsOutOnlyWebAndMailAddresses) {
    struct Case {
        std::string uri;
        bool external;
    };
    // The scheme matches regardless of case; a bare scheme, an app-internal or file scheme, and a
    // space or line break in the address are each refused.
    const std::vector<Case> cases{
        {"https://www.debian.org/", true},
        {"http://example.org/lizenz?x=1#a", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:support@example.org", true},
        {"https://", false},
        {"mailto:", false},
        {"taktwerk://app/index.html", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"blob:taktwerk://app/1", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nx", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isExternalLink(c.uri), c.external) << c.uri;
    }
}

TEST(ExternalLink, OpensInANewTabThatCannotReachBack) {
    HtmlBuilder link;
    appendExternalLink(link, "mailto:support@example.org?subject=\"x\"", "support@example.org");
    // The href is escaped, so the quotes in the subject become &quot;.
    EXPECT_EQ(link.str(), "<a href=\"mailto:support@example.org?subject=&quot;x&quot;\" target=\"_blank\" "
                          "rel=\"noopener noreferrer\">support@example.org</a>");
    HtmlBuilder refused;
    appendExternalLink(refused, "javascript:alert(1)", "<Klick>");
    // A refused address leaves only its label, escaped, with no anchor.
    EXPECT_EQ(refused.str(), "&lt;Klick&gt;");
}

TEST(ExternalLink, AddressesInRunningTextBecomeLinks) {
    const std::string a = "<a href=\"";
    const std::string rest = "\" target=\"_blank\" rel=\"noopener noreferrer\">";
    struct Case {
        std::string text;
        std::string html;
    };
    // Trailing punctuation such as '.' or ')' stays outside the link, and a mail address needs a
    // name before the @ and a dotted domain after it.
    const std::vector<Case> cases{
        {"Kontakt: kontakt@taktwerk.example.",
         "Kontakt: " + a + "mailto:kontakt@taktwerk.example" + rest + "kontakt@taktwerk.example</a>."},
        {"Quelle (https://example.org/lizenz?x=1).",
         "Quelle (" + a + "https://example.org/lizenz?x=1" + rest + "https://example.org/lizenz?x=1</a>)."},
        {"a.b+c@d-e.org, https://x.de", a + "mailto:a.b+c@d-e.org" + rest + "a.b+c@d-e.org</a>, " + a +
                                            "https://x.de" + rest + "https://x.de</a>"},
        // No address: an @ without a name before it or without a dotted domain, a bare scheme.
        {"@taktwerk.example und name@localhost und https://",
         "@taktwerk.example und name@localhost und https://"},
        {"javascript:alert(1) <b>", "javascript:alert(1) &lt;b&gt;"},
        // Markup around an address stays text.
        {"<x@y.de>", "&lt;" + a + "mailto:x@y.de" + rest + "x@y.de</a>&gt;"},
        {"https://example.org/\"onclick=x",
         a + "https://example.org/" + rest + "https://example.org/</a>&quot;onclick=x"},
    };
    for (const Case& c : cases) {
        HtmlBuilder html;
        appendTextWithLinks(html, c.text);
        EXPECT_EQ(html.str(), c.html) << c.text;
    }
}

} // namespace
} // namespace taktwerk
