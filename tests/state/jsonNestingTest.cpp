/*
 * Table-driven test of nestsDeeperThan, which says whether a JSON text opens more nested arrays
 * and objects than maxDepth. It counts only brackets outside string literals and honours backslash
 * escapes.
 */
#include "state/jsonNesting.h"

#include <gtest/gtest.h>
#include <string>

using namespace taktwerk;

TEST(JsonNesting, CountsArraysAndObjectsButNotBracketsInStrings) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t maxDepth;
        bool tooDeep;
    };
    // Depth counts at each opening bracket: "{}" is depth 1 and "[[],[],[],[]]" peaks at 2. An
    // unclosed "[[[" already reaches 3, which is too deep for a limit of 2.
    const Case cases[] = {
        {"scalar", "42", 0, false},
        {"empty object at the limit", "{}", 1, false},
        {"empty object beyond", "{}", 0, true},
        {"mixed at the limit", R"({"a":[{"b":[]}]})", 4, false},
        {"mixed beyond", R"({"a":[{"b":[]}]})", 3, true},
        {"siblings do not add up", "[[],[],[],[]]", 2, false},
        {"brackets in a string", R"(["[[[[{{{{"])", 1, false},
        {"escaped quote keeps the string open", R"(["\"[[[["])", 1, false},
        {"escaped backslash ends the string", R"(["\\",[[]]])", 2, true},
        {"closing brackets first", "]]]][[", 2, false},
        {"unclosed", "[[[", 2, true},
        {"fifty thousand levels", std::string(50000, '[') + std::string(50000, ']'), 64, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nestsDeeperThan(c.text, c.maxDepth), c.tooDeep) << c.name;
    }
}
