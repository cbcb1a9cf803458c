/*
 * Pins down the numeric helpers and the German text formatting. round2 rounds to cents with halves
 * going upward. finiteNumber and nonNegativeNumber read numbers or decimal text and return a
 * fallback otherwise. isValidScheduleHours accepts only real numbers, while formatHours and
 * formatDate render German-style text. Each test walks a table of inputs and streams the input
 * into the failure message.
 */
#include "calculations/numbers.h"

#include "calculations/formatting.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace taktwerk {
namespace {

// Halves round toward positive infinity, so 0.125 gives 0.13 but -0.125 gives -0.12. 1.005 gives
// 1.01 even though its binary value lies just below the half, which the test name ties to an
// epsilon.
TEST(Numbers, Round2WithEpsilonAndHalvesUpward) {
    struct Case {
        double value;
        double expected;
    };
    const Case cases[] = {
        {1.005, 1.01}, {0.125, 0.13}, {2.675, 2.68},  {-1.005, -1.0},    {-0.125, -0.12},   {0.0, 0.0},
        {5.4, 5.4},    {1e-17, 0.0},  {-2.25, -2.25}, {123.456, 123.46}, {7.1666666, 7.17}, {-0.004, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(round2(c.value), c.expected) << c.value;
    }
    EXPECT_FALSE(std::signbit(round2(-0.004))); // never negative zero
    // NaN, infinity, empty text and null all collapse to 0, while numeric text such as "1.005" is
    // parsed before rounding.
    EXPECT_EQ(round2(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(round2(std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ(round2(Json("")), 0.0);
    EXPECT_EQ(round2(Json()), 0.0);
    EXPECT_EQ(round2(Json("1.005")), 1.01);
}

TEST(Numbers, FiniteNumberReadsNumbersAndDecimalTexts) {
    struct Case {
        Json value;
        double expected;
    };
    const double fallback = -7.0;
    // Only plain decimal text counts: spaces around it, a leading plus or minus, exponents and a
    // missing leading digit are accepted. Comma decimals, hex, infinity and nan spellings,
    // overflowing exponents such as 1e999, booleans, arrays and objects all give the fallback.
    const Case cases[] = {
        {Json(), fallback},         {Json(""), fallback},    {Json(3), 3.0},
        {Json(-2.5), -2.5},         {Json("12.5"), 12.5},    {Json(" 7 "), 7.0},
        {Json("-2"), -2.0},         {Json("1e3"), 1000.0},   {Json(".5"), 0.5},
        {Json("1,5"), fallback},    {Json("abc"), fallback}, {Json("Infinity"), fallback},
        {Json("inf"), fallback},    {Json("nan"), fallback}, {Json("0x10"), fallback},
        {Json("1e999"), fallback},  {Json(true), fallback},  {Json::array(), fallback},
        {Json::object(), fallback}, {Json("+4"), 4.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(finiteNumber(c.value, fallback), c.expected) << c.value.dump();
    }
    // Without a fallback argument the default is 0.
    EXPECT_EQ(finiteNumber(Json("x")), 0.0);
}

TEST(Numbers, NonNegativeAndScheduleHours) {
    EXPECT_EQ(nonNegativeNumber(Json(-3)), 0.0);
    EXPECT_EQ(nonNegativeNumber(Json("4.5")), 4.5);
    EXPECT_EQ(nonNegativeNumber(Json("x"), 2.0), 2.0);
    // A negative fallback is clamped as well, so null with -2.0 still yields 0.
    EXPECT_EQ(nonNegativeNumber(Json(), -2.0), 0.0);
    EXPECT_TRUE(isValidScheduleHours(Json(4.5)));
    EXPECT_TRUE(isValidScheduleHours(Json(0)));
    // Only true numbers pass; numeric text and null are rejected, zero is valid.
    EXPECT_FALSE(isValidScheduleHours(Json("4.5")));
    EXPECT_FALSE(isValidScheduleHours(Json()));
}

TEST(Formatting, GermanHours) {
    struct Case {
        double hours;
        const char* text;
    };
    // A dot groups thousands and a comma precedes exactly two decimals, followed by " h". Rounding
    // matches round2, so 999.999 carries to 1.000,00, and -0.004 and -0.005 both end as 0,00 with
    // no minus sign. Even 1e20 keeps every digit group instead of exponent notation.
    const Case cases[] = {
        {5.4, "5,40 h"},         {2500, "2.500,00 h"},
        {-2.25, "-2,25 h"},      {-0.004, "0,00 h"},
        {0, "0,00 h"},           {1.005, "1,01 h"},
        {999.999, "1.000,00 h"}, {-1234.5, "-1.234,50 h"},
        {123, "123,00 h"},       {1234567.891, "1.234.567,89 h"},
        {0.1 + 0.2, "0,30 h"},   {-0.005, "0,00 h"},
        {0.285, "0,29 h"},       {1e20, "100.000.000.000.000.000.000,00 h"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatHours(c.hours), c.text) << c.hours;
    }
}

TEST(Formatting, GermanDates) {
    // ISO dates become day.month.year without leading zeros; text that is no ISO date comes back
    // unchanged.
    EXPECT_EQ(formatDate("2026-08-01"), "1.8.2026");
    EXPECT_EQ(formatDate("2026-12-24"), "24.12.2026");
    EXPECT_EQ(formatDate("2027-01-04"), "4.1.2027");
    EXPECT_EQ(formatDate("kein Datum"), "kein Datum");
}

} // namespace
} // namespace taktwerk
