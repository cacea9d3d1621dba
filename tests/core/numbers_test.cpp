/*
 * Checks the text-to-number parsers, their error messages and hex formatting. parseInteger and
 * parseDecimal return an empty optional for any text they reject. The tables pin down which
 * spellings of sign, prefix, spacing and range each one accepts.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <climits>

using namespace vexo;

TEST(ParseInteger, AcceptedForms)
{
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"73", 73},           {"0x49", 73},        {"0X49", 73},         {"x49", 73},
        {"X49", 73},          {"$49", 73},         {"+0x49", 73},        {"$ff", 255},
        {"  64", 64},         {" -1", -1},         {"049", 49},          {"010", 10},
        {"0", 0},             {"-0", 0},           {"0xFFFFFFFF", -1},   {"-0x1", -1},
        {"2147483647", INT_MAX},                   {"-2147483648", INT_MIN},
        {"0x80000000", INT_MIN},                   {"-0x80000000", INT_MIN},
        {"0x0000000000049", 73},                   {"00000000002147483647", INT_MAX},
    };
    // Hex may start with 0x, 0X, x, X or $, and may fill all 32 bits, wrapping into negatives:
    // 0xFFFFFFFF is -1 and 0x80000000 is INT_MIN. Decimal must fit int32. Leading zeros stay
    // decimal, so 010 is 10. Leading spaces pass but trailing ones do not.
    for (const auto& c : cases) {
        const auto v = parseInteger(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
}

TEST(ParseInteger, RejectedForms)
{
    const char* cases[] = {
        "",    " ",   "+",    "-",     "0x",   "$",          "x",           "-$",
        "64 ", "\t64", "6 4", "- 5",   "+-5",  "0x-5",       "1.0",         "1e3",
        "12a", "0xG", "0O40", "0x 40", "2147483648", "-2147483649", "0x100000000", "99999999999",
    };
    // Hex wider than 32 bits and decimals past the int32 range fail rather than wrap, as do a tab,
    // a sign after the prefix, and an octal-looking 0O.
    for (const char* text : cases)
        EXPECT_FALSE(parseInteger(text).has_value()) << '"' << text << '"';
}

TEST(ParseDecimal, AcceptedForms)
{
    const struct {
        const char* text;
        long double value;
    } cases[] = {
        {"0.4", 0.4L},   {"44.1", 44.1L}, {" 7 ", 7.0L},     {"-3.2", -3.2L},  {"+5", 5.0L},
        {"5.", 5.0L},    {".5", 0.5L},    {"1e3", 1000.0L},  {"1E+3", 1000.0L}, {"25e-1", 2.5L},
        {"-0", -0.0L},   {"1e4000", 1e4000L}, {"1e-5000", 0.0L},
        {"-11.4999999", -11.4999999L},
    };
    // Unlike integers, spaces may pad both ends and exponents are allowed. A value that underflows
    // comes back as 0, while 1e4000 still fits a long double.
    for (const auto& c : cases) {
        const auto v = parseDecimal(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
}

TEST(ParseDecimal, RejectedForms)
{
    const char* cases[] = {
        "",  " ",    ".",   "-",    "+.",  "e5",  "1e",   "1e+",   "0x10", "$10",
        "inf", "nan", "1,5", "1.2.3", "\t1", "1\t", "--1", "1 2",   "1e5000", "-1e5000",
    };
    // Infinity, NaN, hex, comma decimals and an exponent past the long double range are all
    // refused.
    for (const char* text : cases)
        EXPECT_FALSE(parseDecimal(text).has_value()) << '"' << text << '"';
}

TEST(ConversionErrors, NameTheTextAsTyped)
{
    // The message quotes the text exactly as typed, leading space included.
    EXPECT_EQ(integerConversionError("0x"), "'0x' is not a valid integer value");
    EXPECT_EQ(floatConversionError(" abc"), "' abc' is not a valid floating point value");
}

TEST(ToHex, PadsButNeverCuts)
{
    // Digits are uppercase and zero-padded to the width, and a wider value keeps all its digits.
    EXPECT_EQ(toHex(0x49, 2), "49");
    EXPECT_EQ(toHex(5, 2), "05");
    EXPECT_EQ(toHex(2, 4), "0002");
    EXPECT_EQ(toHex(0xabc, 2), "ABC");
    EXPECT_EQ(toHex(0x1FF, 2), "1FF");
    EXPECT_EQ(toHex(static_cast<uint32_t>(-1), 2), "FFFFFFFF");
    EXPECT_EQ(toHex(0, 1), "0");
}
