// A chosen file reaches the core as bytes (api/file) and becomes the text that a
// browser would have read from it.
#include "app/actionRequest.h"
#include "app/fileText.h"

#include <gtest/gtest.h>

using namespace taktwerk;

TEST(FileText, ReadsUtf8AsABrowserDoes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // A truncated or interrupted sequence becomes one replacement and the interrupting byte is
    // read again, while overlong forms, surrogates and values beyond U+10FFFF give one replacement
    // per byte; valid characters and NUL pass unchanged, and only the first byte order mark is
    // dropped.
    const Case cases[] = {
        {"plain", "BEGIN:VCALENDAR", "BEGIN:VCALENDAR"},
        {"umlauts stay",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"byte order mark dropped", "\xEF\xBB\xBF{}", "{}"},
        {"only the first mark", "\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
        {"Latin-1 byte", "M\xE4rz", "M\xEF\xBF\xBDrz"},
        {"truncated sequence at the end", "a\xE2\x82", "a\xEF\xBF\xBD"},
        {"broken sequence, next byte read again",
         "\xE2\x82"
         "A",
         "\xEF\xBF\xBD"
         "A"},
        {"overlong form", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"NUL byte", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileTextFromBytes(c.bytes), c.text) << c.name;
    }
}

TEST(FileActionRequest, TakesTheBytesThatTheRequestAnnounces) {
    // The request JSON announces name and size while the bytes come separately; the text is
    // derived from those bytes, so the single non-UTF-8 byte becomes a replacement.
    auto request = parseFileActionRequest(
        R"({"action":"importVacationIcal","file":{"name":"ferien.ics","size":5}})", "a\xE4"
                                                                                    "bcd");
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->action, "importVacationIcal");
    EXPECT_EQ(request->file["name"], "ferien.ics");
    // The announced size is kept as given, next to the decoded text.
    EXPECT_EQ(request->file["size"], 5);
    EXPECT_EQ(request->file["text"], "a\xEF\xBF\xBD"
                                     "bcd");

    struct Case {
        const char* name;
        const char* request;
        std::string bytes;
    };
    // Every refusal gives the same user message: size mismatch, no file or no name, a text
    // supplied by the client, a negative size, a body that is not JSON, or a repeated member.
    const Case refused[] = {
        {"size differs", R"({"action":"importJson","file":{"name":"a.json","size":4}})", "abc"},
        {"no file", R"({"action":"importJson"})", "abc"},
        {"no name", R"({"action":"importJson","file":{"size":3}})", "abc"},
        {"text sent along", R"({"action":"importJson","file":{"name":"a","size":3,"text":"x"}})", "abc"},
        {"negative size", R"({"action":"importJson","file":{"name":"a","size":-3}})", "abc"},
        {"request not JSON", "%7B", "abc"},
        {"request repeats a member", R"({"action":"importJson","action":"x","file":{"name":"a","size":3}})",
         "abc"},
    };
    for (const Case& c : refused) {
        auto outcome = parseFileActionRequest(c.request, c.bytes);
        ASSERT_FALSE(outcome) << c.name;
        EXPECT_EQ(outcome.error(), "Die Anfrage konnte nicht gelesen werden.") << c.name;
    }
}
