/*
 * Checks that parseStateText and appendStateText behave like the JSON library's own parse and
 * dump. Two helpers compare one text or one value against the library. The tests feed them fixed
 * lists of valid and broken texts, texts checked against a nesting limit, and large random records
 * built from a fixed seed. Values are compared through fixture::sameJsonValue, and whether a value
 * was refused is checked on its own, so a failure tells a refused text apart from a differing
 * value.
 */
#include "state/stateText.h"

#include "../fixtures/sameJsonValue.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace taktwerk {
namespace {

// Json::parse with a null callback and exceptions turned off returns a discarded value instead of
// throwing, so both readers can be given any text and compared. The trace keeps only the first 80
// characters, which keeps the 10000-bracket texts from flooding the failure output.
void expectParsedAsJsonParseDoes(const std::string& text) {
    SCOPED_TRACE(text.substr(0, 80));
    const Json expected = Json::parse(text, nullptr, false);
    const Json actual = parseStateText(text);
    // Both must refuse the same texts; a text one reader accepts and the other refuses fails here
    // even if the values happen to compare equal.
    EXPECT_EQ(actual.is_discarded(), expected.is_discarded());
    EXPECT_TRUE(taktwerk::fixture::sameJsonValue(actual, expected));
}

// The text starts with "vorher", so the check also proves that appendStateText appends and does
// not replace. The expected text is the compact dump (indent -1) with non-ASCII written as raw
// bytes (ensure_ascii false), and invalid UTF-8 replaced rather than thrown on.
void expectWrittenAsDumpDoes(const Json& value) {
    std::string text = "vorher";
    appendStateText(text, value);
    EXPECT_EQ(text, "vorher" + value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Every text here, accepted or refused, must read exactly as the library reads it, including
// repeated keys, numbers past 64 bits, escapes, byte order marks, embedded zero bytes and nesting
// 10000 deep.
TEST(StateText, ReadsEveryTextAsJsonParse) {
    const std::vector<std::string> texts{
        R"({"b": 1, "a": [true, false, null], "c": {"z": "x", "y": {}}, "d": []})",
        R"({"k": 1, "j": 2, "k": 3})",                 // repeated key: first place, last value
        R"([{"a": {"a": 1, "b": 2, "a": {"c": 4}}}])", // repeated key holding an object
        R"({"n": -5, "u": 18446744073709551615, "f": 2.5, "z": -0.0, "e": 1e-400, "i": 27.0})",
        R"("\u00e4\"\\\/\b\n\t\ud83d\ude00")",
        "  42  ",
        "null",
        "[[[[[[[[[[[]]]]]]]]]]]",
        R"({"üml": "Übernachtung", "": ""})",
        // Not JSON: each gives a discarded value.
        "",
        "{",
        R"({"a": 1,})",
        R"({"a": 1} x)",
        "[1, 2] // Kommentar",
        "1e400",
        R"({"a": "\ud800"})",
        "{\"a\": \"\xff\"}",
        "[01]",
        // Strings: every escape, pairs of surrogates, UTF-8 of every length.
        R"(["\"\\\/\b\f\n\r\t", "\u0000", "\u00E4\u00e4", "\uD83D\uDE00", "a\u002Fb"])",
        "[\"\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\"]",
        "\xEF\xBB\xBF{\"bom\": true}",
        " \t\r\n[ 1 , { \"a\" : [ ] } ] \r\n",
        // Numbers at the edges of 64 bits, fractions and exponents.
        "[9223372036854775807, -9223372036854775808, -9223372036854775809, 18446744073709551616]",
        "[0, -0, 0.5, -0.0e0, 1E2, 1e+2, 1.5e-3, 4.9e-324, 2.2250738585072014e-308, "
        "123456789012345678901234567890]",
        "[1.7976931348623157e308]",
        // Not JSON.
        "[-]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[+1]",
        "[-01]",
        "[0x1]",
        "[1e+]",
        "[NaN]",
        "[Infinity]",
        "[tru]",
        "[nul]",
        "[falsey]",
        "[true false]",
        "{\"a\" 1}",
        "{1: 2}",
        "[1,]",
        "[,1]",
        "{,}",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\u12G4\"",
        "\"\\uDE00\"",
        "\"\\uD800\\u0041\"",
        "\"\\uD800\"",
        "\"a\tb\"",
        "\"unterminated",
        "\"\xc0\x80\"",
        "\"\xe0\x80\x80\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"\xf5\x80\x80\x80\"",
        "\"\xc3\"",
        "\"\x80\"",
        "\xEF\xBB{}",
        std::string("[1]\0", 4),
        std::string("\"a\0b\"", 5),
        "[1]]",
        "{}}",
        std::string(10000, '[') + std::string(10000, ']'),
        std::string(10000, '['),
    };
    // The texts are checked one by one; the trace set in the helper names the text that failed.
    for (const std::string& text : texts) {
        expectParsedAsJsonParseDoes(text);
    }
}

// Arrays and objects nested deeper than the limit are refused whatever else the
// text holds; up to the limit the text reads as without one.
TEST(StateText, RefusesNestingDeeperThanTheLimit) {
    // limit is the deepest nesting of arrays and objects allowed, and refused says whether the
    // text must come back discarded. For example "[[[]]]" nests three deep, so it passes with
    // limit 3 and is refused with limit 2.
    struct Case {
        std::string text;
        std::size_t limit;
        bool refused;
    };
    const std::vector<Case> cases{
        {"[[[]]]", 3, false},
        {"[[[]]]", 2, true},
        {R"({"a": {"b": {}}})", 3, false},
        {R"({"a": {"b": {}}})", 2, true},
        {R"([{}, [], {"a": [1]}])", 3, false},
        {R"([{}, [], {"a": [1]}])", 2, true},
        {R"(["[[[[", "{{{{"])", 1, false}, // brackets in strings do not count
        {"42", 0, false},
        {"[]", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.limit));
        // The limit is passed explicitly here; the other tests use the call without it.
        const Json read = parseStateText(c.text, c.limit);
        EXPECT_EQ(read.is_discarded(), c.refused);
        if (!c.refused) {
            // Every case text is valid JSON, so the throwing Json::parse cannot fail here and
            // serves as the expected value for accepted texts.
            EXPECT_TRUE(taktwerk::fixture::sameJsonValue(read, Json::parse(c.text)));
        }
    }
}

// A record-like random value with objects of many sizes (storage growing several
// times) nested several levels deep, read back from its text.
TEST(StateText, ReadsLargeNestedRecordsAsJsonParse) {
    // A fixed seed builds the same records on every run, so a failure can be reproduced.
    std::mt19937 random(20260915);
    // std::function lets the lambda call itself. At depth 0 only kinds 0 to 3 (scalars) are drawn,
    // which ends the recursion. Above 0, kind 4 builds an array of 0 to 11 items and kind 5 an
    // object of up to 39 assignments over 60 possible keys; repeated keys overwrite, so objects
    // often hold fewer members than were assigned.
    std::function<Json(int)> value = [&](int depth) -> Json {
        const int kind = depth == 0 ? static_cast<int>(random() % 4) : static_cast<int>(random() % 6);
        switch (kind) {
        case 0:
            // Gives integers from -1000 to 999.
            return static_cast<long long>(random() % 2000) - 1000;
        case 1:
            // Multiples of 1/8 below 125 are exactly representable as doubles, so writing them and
            // reading them back cannot change them.
            return static_cast<double>(random() % 1000) / 8.0;
        case 2:
            return "text " + std::to_string(random() % 50);
        case 3:
            return random() % 2 == 0;
        case 4: {
            Json list = Json::array();
            for (unsigned count = random() % 12; count > 0; --count) {
                list.push_back(value(depth - 1));
            }
            return list;
        }
        default: {
            Json object = Json::object();
            for (unsigned count = random() % 40; count > 0; --count) {
                object["k" + std::to_string(random() % 60)] = value(depth - 1);
            }
            return object;
        }
        }
    };
    // Six records of 30 members, each a value of depth 5. Every record is checked both ways: its
    // dump text read back, and the record written.
    for (int round = 0; round < 6; ++round) {
        Json record = Json::object();
        for (int member = 0; member < 30; ++member) {
            record["m" + std::to_string(member)] = value(5);
        }
        expectParsedAsJsonParseDoes(record.dump());
        expectWrittenAsDumpDoes(record);
    }
}

// Texts with quotes, backslashes, control bytes and invalid UTF-8, in values and in keys, exercise
// escaping and the replace error handler. Numbers at the integer extremes, negative zero, NaN and
// infinity, as well as a discarded value, must all be written exactly as dump writes them.
TEST(StateText, WritesEveryValueAsDumpDoes) {
    Json texts = Json::object();
    texts["plain"] = "Begleitung im Unterricht";
    texts["umlaut"] = "Übernachtung März";
    texts["quote"] = "Klasse \"4b\"";
    texts["backslash"] = "C:\\Daten";
    texts["quote and backslash"] = "a\"b\\c/";
    // The length is given explicitly so every listed byte is kept in the string.
    texts["controls"] = std::string("\b\f\n\r\t\x01\x1f\x7f", 8);
    // The explicit length of 7 keeps the trailing bytes that are not complete UTF-8.
    texts["invalid UTF-8"] = std::string("a\xff\xc3(b\xe2\x82", 7);
    texts["Schlüssel mit \"Zeichen\"\n"] = "";
    // A one-byte key that is not valid UTF-8 checks that keys go through the same replacement as
    // values.
    texts[std::string("\xfe", 1)] = 1;
    const std::vector<Json> values{
        texts,
        Json{{"n", -5},
             {"zero", 0},
             {"min", std::numeric_limits<long long>::min()},
             {"u", std::numeric_limits<unsigned long long>::max()}},
        Json{{"f", 2.5},
             {"whole", 27.0},
             {"tiny", 1e-300},
             {"negative zero", -0.0},
             {"not a number", std::nan("")},
             {"infinite", std::numeric_limits<double>::infinity()}},
        Json::array({Json::object(), Json::array(), nullptr, true, false, Json::array({Json::array({1})})}),
        Json("alleine"),
        Json(),
        Json(Json::value_t::discarded),
    };
    // Each value is appended after the same prefix and compared with its dump.
    for (const Json& value : values) {
        expectWrittenAsDumpDoes(value);
    }
}

} // namespace
} // namespace taktwerk
