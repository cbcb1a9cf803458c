/*
 * Checks parseRequestHead, which reads only the head of an HTTP/1.1 request from a buffer. It
 * returns either a ParsedHead (the head's byte length and its fields) or a HeadProblem that says
 * why the head is refused or not yet complete. head() builds a request line, the given fields and
 * the closing blank line. manyFields builds numbered filler fields to probe the field-count limit.
 */
#include "server/requestHead.h"

#include <gtest/gtest.h>
#include <string>

using namespace taktwerk;

namespace {

// Each field in fields must already end in "\r\n". The extra "\r\n" here is the blank line that
// ends the head.
std::string head(const std::string& fields, const std::string& requestLine = "POST /api/action HTTP/1.1") {
    return requestLine + "\r\n" + fields + "\r\n";
}

std::string manyFields(std::size_t count) {
    std::string fields;
    for (std::size_t index = 0; index < count; ++index) {
        fields += "X-Field-" + std::to_string(index) + ": 1\r\n";
    }
    return fields;
}

} // namespace

// A leading empty line is accepted and counted. The length is text.size() - 7: everything except
// the 7 bytes of {"body" after the blank line. Field names match regardless of case ("HOST",
// "content-length"), and values lose surrounding blanks. The query is split off the path, and
// parameter names must match whole, so "tok" is not found.
TEST(RequestHead, ReadsWhatTheAccessCheckAndTheRouteLimitsNeed) {
    std::string text = "\r\n" +
                       head("Host: 127.0.0.1:4711\r\ncontent-length: 27\r\nCookie:  a=1; b=2 \r\n",
                            "GET /?token=abc&x=1 HTTP/1.1") +
                       "{\"body\"";
    auto parsed = parseRequestHead(text);
    ASSERT_TRUE(std::holds_alternative<ParsedHead>(parsed));
    const ParsedHead& result = std::get<ParsedHead>(parsed);
    EXPECT_EQ(result.length, text.size() - 7) << "the head ends with its blank line; the body is not read";
    EXPECT_EQ(result.head.method, "GET");
    EXPECT_EQ(result.head.path, "/");
    EXPECT_EQ(result.head.queryParameter("token"), "abc");
    EXPECT_EQ(result.head.queryParameter("tok"), std::nullopt);
    EXPECT_EQ(result.head.field("HOST"), "127.0.0.1:4711");
    EXPECT_EQ(result.head.field("Cookie"), "a=1; b=2");
    EXPECT_EQ(result.head.contentLength, 27u);
    EXPECT_FALSE(result.head.chunked);

    // "Chunked" is recognised regardless of case, and a chunked head announces 0 body bytes.
    auto chunked = parseRequestHead(head("Host: h\r\nTransfer-Encoding: Chunked\r\n"));
    ASSERT_TRUE(std::holds_alternative<ParsedHead>(chunked));
    EXPECT_TRUE(std::get<ParsedHead>(chunked).head.chunked);
    EXPECT_EQ(std::get<ParsedHead>(chunked).head.bodyBytesAnnounced(), 0u);
    // Expect: 100-continue is accepted, unlike the other expectation in the refusal cases.
    EXPECT_TRUE(std::holds_alternative<ParsedHead>(parseRequestHead(head("Expect: 100-continue\r\n"))));
}

// An unfinished head is Incomplete, not an error. Size limits apply even before the blank line
// arrives, both by field count and by bytes.
TEST(RequestHead, RefusesWhatItDoesNotServeBeforeItCostsAnything) {
    struct Case {
        const char* name;
        std::string text;
        HeadProblem problem;
    };
    // Bare LF line ends, an absolute-form target, a version other than HTTP/1.1, folded
    // continuation lines, a space before the colon, control bytes in values, a duplicate or
    // non-numeric Content-Length, and Content-Length together with chunked are all Malformed. A
    // coding list that is not plain chunked is UnsupportedCoding.
    const Case cases[] = {
        {"blank line not yet there", "POST /api/action HTTP/1.1\r\nHost: h\r\n", HeadProblem::Incomplete},
        {"nothing yet", "", HeadProblem::Incomplete},
        {"fields at the limit plus one", head(manyFields(MAX_HEADER_FIELDS + 1)), HeadProblem::TooLarge},
        {"many lines, head still open", "GET / HTTP/1.1\r\n" + manyFields(MAX_HEADER_FIELDS + 2),
         HeadProblem::TooLarge},
        {"too many bytes, head still open", "GET / HTTP/1.1\r\nX: " + std::string(MAX_HEAD_BYTES, 'a'),
         HeadProblem::TooLarge},
        {"bare line feed", "GET / HTTP/1.1\nHost: h\n\n", HeadProblem::Malformed},
        {"absolute target", head("", "GET http://evil.example/ HTTP/1.1"), HeadProblem::Malformed},
        {"other version", head("", "GET / HTTP/2.0"), HeadProblem::Malformed},
        {"space in target", head("", "GET /a b HTTP/1.1"), HeadProblem::Malformed},
        {"folded field", head("X-A: 1\r\n  continued\r\n"), HeadProblem::Malformed},
        {"space before colon", head("Host : h\r\n"), HeadProblem::Malformed},
        {"control character in a value", head("X-A: a\x01z\r\n"), HeadProblem::Malformed},
        {"length twice", head("Content-Length: 3\r\nContent-Length: 3\r\n"), HeadProblem::Malformed},
        {"length not a number", head("Content-Length: -1\r\n"), HeadProblem::Malformed},
        {"length and chunks", head("Content-Length: 3\r\nTransfer-Encoding: chunked\r\n"),
         HeadProblem::Malformed},
        {"other coding", head("Transfer-Encoding: gzip, chunked\r\n"), HeadProblem::UnsupportedCoding},
        {"other expectation", head("Expect: something\r\n"), HeadProblem::Expectation},
    };
    for (const Case& c : cases) {
        auto parsed = parseRequestHead(c.text);
        ASSERT_TRUE(std::holds_alternative<HeadProblem>(parsed)) << c.name;
        EXPECT_EQ(std::get<HeadProblem>(parsed), c.problem) << c.name;
    }
    // Exactly MAX_HEADER_FIELDS fields still parse, while one more is TooLarge, so the limit is
    // inclusive.
    EXPECT_TRUE(std::holds_alternative<ParsedHead>(parseRequestHead(head(manyFields(MAX_HEADER_FIELDS)))))
        << "exactly as many fields as allowed";
}
