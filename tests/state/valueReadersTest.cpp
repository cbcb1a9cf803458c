/*
 * Pins down the readers that turn loosely typed JSON members of a state record into numbers,
 * dates, times, minutes, ids, trimmed text and years. Each test calls one reader with values of
 * every JSON kind and with texts that have blanks, bad formats or overflow. It then checks either
 * the read value or the fallback, clamp or empty text the reader gives instead. Only the
 * uniqueStableId test carries state between calls, through the set of ids already seen.
 */
#include "state/valueReaders.h"

#include <gtest/gtest.h>
#include <limits>
#include <unordered_set>

namespace taktwerk {
namespace {

// name is printed on failure; an expected value of nullopt means readNumber must refuse the value.
struct NumberCase {
    const char* name;
    Json value;
    std::optional<double> expected;
};

// readNumber reads numbers, booleans as 1 or 0, and decimal texts after trimming blanks; empty or
// all-blank text reads as 0. A decimal comma, words, hexadecimal, infinity, overflowing exponents,
// trailing characters, null and containers are refused.
TEST(ValueReaders, ReadNumberAcceptsNumbersDecimalTextsAndBooleans) {
    const NumberCase cases[] = {
        {"integer", 27, 27.0},
        {"double", 27.5, 27.5},
        {"negative", -4.5, -4.5},
        {"decimal text", "12.5", 12.5},
        {"text with surrounding blanks", "  7 \t", 7.0},
        {"text with no-break spaces",
         "\xC2\xA0"
         "8\xC2\xA0",
         8.0},
        {"signed text", "+3", 3.0},
        {"exponent text", "1e3", 1000.0},
        {"all-blank text reads as 0", "   ", 0.0},
        {"empty text reads as 0", "", 0.0},
        {"true", true, 1.0},
        {"false", false, 0.0},
        {"decimal comma", "12,5", std::nullopt},
        {"word", "abc", std::nullopt},
        {"hexadecimal", "0x10", std::nullopt},
        {"infinity text", "Infinity", std::nullopt},
        {"overflowing text", "1e400", std::nullopt},
        {"trailing garbage", "5h", std::nullopt},
        {"lone sign", "-", std::nullopt},
        {"lone point", ".", std::nullopt},
        {"null", nullptr, std::nullopt},
        {"list", Json::array({1}), std::nullopt},
        {"object", Json::object(), std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(readNumber(testCase.value), testCase.expected) << testCase.name;
    }
    // A non-finite number is refused even when it is stored as a number rather than as text.
    EXPECT_EQ(readNumber(Json(std::numeric_limits<double>::infinity())), std::nullopt);
}

// Empty text, null and unreadable text give the fallback. Blank text gives 0 instead, so the empty
// text must be caught before readNumber, which would also read it as 0. The third argument is a
// lower bound: -3 with a minimum of 0 becomes 0.
TEST(ValueReaders, NormalizeFiniteNumberUsesFallbackAndMinimum) {
    EXPECT_EQ(normalizeFiniteNumber(Json(""), 7.0), 7.0);
    EXPECT_EQ(normalizeFiniteNumber(Json(), 7.0), 7.0);
    EXPECT_EQ(normalizeFiniteNumber(Json("x"), 7.0), 7.0);
    EXPECT_EQ(normalizeFiniteNumber(Json(" "), 7.0), 0.0); // blank but not empty reads as 0
    EXPECT_EQ(normalizeFiniteNumber(Json(-4.5), 0.0), -4.5);
    EXPECT_EQ(normalizeFiniteNumber(Json(-3), 0.0, 0.0), 0.0);
    EXPECT_EQ(normalizeFiniteNumber(Json("12"), 0.0, 0.0), 12.0);
}

// Empty, null and unreadable values become the empty text, which stands for no number. Negative
// values are raised to 0 and readable texts become numbers.
TEST(ValueReaders, OptionalNonNegativeNumberKeepsTheEmptyNumber) {
    EXPECT_EQ(normalizeOptionalNonNegativeNumber(Json("")), Json(""));
    EXPECT_EQ(normalizeOptionalNonNegativeNumber(Json()), Json(""));
    EXPECT_EQ(normalizeOptionalNonNegativeNumber(Json("12,5")), Json(""));
    EXPECT_EQ(normalizeOptionalNonNegativeNumber(Json(-3)), Json(0));
    EXPECT_EQ(normalizeOptionalNonNegativeNumber(Json("27.5")), Json(27.5));
    // Whole numbers are written without a fraction, as other readers of the file expect.
    EXPECT_EQ(normalizeOptionalNonNegativeNumber(Json(27.0)).dump(), "27");
}

// Dates must be zero-padded YYYY-MM-DD and exist in the calendar: 29 February passes in 2028, a
// leap year, but not in 2027. Times must be two-digit HH:MM below 24:00 with minutes below 60;
// anything else gives "10:40" or the given default. A range is complete only when both ends are
// valid and the end is strictly later than the start.
TEST(ValueReaders, DatesAndTimes) {
    EXPECT_EQ(normalizeIsoDate(Json("2028-02-29")), "2028-02-29");
    EXPECT_EQ(normalizeIsoDate(Json("2027-02-29")), "");
    EXPECT_EQ(normalizeIsoDate(Json("2026-8-1")), "");
    EXPECT_EQ(normalizeIsoDate(Json(20260801)), "");

    EXPECT_EQ(normalizeTimeOrDefault(Json("07:15")), "07:15");
    EXPECT_EQ(normalizeTimeOrDefault(Json("7:15")), "10:40");
    EXPECT_EQ(normalizeTimeOrDefault(Json("24:00")), "10:40");
    EXPECT_EQ(normalizeTimeOrDefault(Json("12:60"), "11:00"), "11:00");
    EXPECT_EQ(normalizeTimeOrDefault(Json(1040)), "10:40");

    EXPECT_TRUE(isCompleteValidTimeRange(Json("08:00"), Json("08:01")));
    EXPECT_FALSE(isCompleteValidTimeRange(Json("08:00"), Json("08:00")));
    EXPECT_FALSE(isCompleteValidTimeRange(Json("13:00"), Json("08:00")));
    EXPECT_FALSE(isCompleteValidTimeRange(Json("08:00"), Json("")));
    EXPECT_FALSE(isCompleteValidTimeRange(Json("08:00"), Json()));
}

// Rounding goes half up (7.5 gives 8, 7.49 gives 7), and the result is then held within 0 to 15
// (22 gives 15, -3 gives 0). Unreadable, null and empty values give 0.
TEST(ValueReaders, LeadLagMinutesAreRoundedAndHeldWithinZeroToFifteen) {
    const std::pair<Json, int> cases[] = {
        {7.5, 8}, {7.49, 7}, {22, 15}, {-3, 0}, {"abc", 0}, {nullptr, 0}, {"", 0}, {"12", 12}, {true, 1},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(normalizeScheduleLeadLagMinutes(value), expected) << value.dump();
    }
}

// The seen set is shared: "  a1  " is trimmed and claimed first, so the next "a1" gets a freshly
// generated 36-character id. Blank text also gets one, and 42 is written as its text. All four
// results, generated ones included, end up in the set, so later calls cannot hand them out again.
TEST(ValueReaders, UniqueStableIdKeepsFirstHolderAndTrims) {
    std::unordered_set<std::string> seen;
    EXPECT_EQ(uniqueStableId(Json("  a1  "), seen), "a1");
    const std::string second = uniqueStableId(Json("a1"), seen);
    EXPECT_NE(second, "a1");
    EXPECT_EQ(second.size(), 36u);
    const std::string blank = uniqueStableId(Json("   "), seen);
    EXPECT_EQ(blank.size(), 36u);
    EXPECT_EQ(uniqueStableId(Json(42), seen), "42");
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen.count(second) && seen.count(blank));
}

// Only leading and trailing whitespace, including the Unicode spaces listed, is removed; spaces
// between words and non-space multibyte characters stay. Text made only of spaces becomes empty.
TEST(ValueReaders, TrimRemovesUnicodeSpacesButKeepsInnerOnes) {
    EXPECT_EQ(trimText("\t Anna Maria \n"), "Anna Maria");
    EXPECT_EQ(trimText("\xE2\x80\x83"
                       "Ben"
                       "\xE3\x80\x80"),
              "Ben");                            // em space, ideographic space
    EXPECT_EQ(trimText("\xC3\xA4"), "\xC3\xA4"); // ä is no space
    EXPECT_EQ(trimText(" \xC2\xA0 "), "");
}

// Whole numbers are accepted as text or as a double with no fraction. 2027.5 is refused for its
// fraction, and "1e300" for its size even though it is whole.
TEST(ValueReaders, YearsAreWholeNumbersAnIsoDateCanWrite) {
    EXPECT_EQ(readYear(Json("2027")), 2027);
    EXPECT_EQ(readYear(Json(2027.0)), 2027);
    EXPECT_EQ(readYear(Json(2027.5)), std::nullopt);
    EXPECT_EQ(readYear(Json("1e300")), std::nullopt);
    EXPECT_EQ(readYear(Json("abc")), std::nullopt);
}

} // namespace
} // namespace taktwerk
