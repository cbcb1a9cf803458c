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
    EXPECT_EQ(link.str(), "<a href=\"mailto:support@example.org?subject=&quot;x&quot;\" target=\"_blank\" "
                          "rel=\"noopener noreferrer\">support@example.org</a>");
    HtmlBuilder refused;
    appendExternalLink(refused, "javascript:alert(1)", "<Klick>");
    EXPECT_EQ(refused.str(), "&lt;Klick&gt;");
}

} // namespace
} // namespace taktwerk
