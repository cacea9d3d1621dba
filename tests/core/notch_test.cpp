/*
 * Checks the notch coefficient calculator and the helpers that turn its results into register
 * bytes. calculateNotch takes the centre, sampling and bandwidth frequencies as text. It returns
 * a1 and a2 with their 16-bit hex text, or else the first error met together with the text that
 * failed. coefficientText and coefficientBytes give the display and byte forms, and
 * notchUpdateValue builds the update write from the stored register image.
 */
#include "core/notch.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "core/register_image.h"

using namespace vexo;

TEST(Notch, CalculatorResults)
{
    const struct {
        const char *fc, *fb, *fs;
        long double a1, a2;
        const char *a1Text, *a2Text;
    } cases[] = {
        {"0.4", "0.1", "44.1", -32483.39195L, 16152.21482L, "0x811D", "0x3F18"},
        {"0.4", "0", "44.1", -32714.80082L, 16384, "0x8036", "0x4000"},
        {"0", "0", "44.1", -32768, 16384, "0x8000", "0x4000"},
        {"0", "0.1", "44.1", -32536.21482L, 16152.21482L, "0x80E8", "0x3F18"},
        {"11.025", "0.1", "44.1", 0, 16152.21482L, "0x0000", "0x3F18"},
        {"1", "0.2", "48", -32067.87375L, 15960.58617L, "0x82BD", "0x3E58"},
        {"-0.4", "-0.1", "44.1", -32949.53042L, 16619.11130L, "0x7F4B", "0x40EB"},
    };
    for (const auto& c : cases) {
        // The table lists fc, fb, fs, but calculateNotch takes fc, fs, fb, and the call reorders
        // them, so a new row must follow the table's order.
        const NotchResult r = calculateNotch(c.fc, c.fs, c.fb);
        ASSERT_EQ(r.error, NotchError::none) << c.fc << " " << c.fb << " " << c.fs;
        EXPECT_NEAR(static_cast<double>(r.a1), static_cast<double>(c.a1), 1e-5) << c.fc << " " << c.fb;
        EXPECT_NEAR(static_cast<double>(r.a2), static_cast<double>(c.a2), 1e-5) << c.fc << " " << c.fb;
        EXPECT_EQ(r.a1Text, c.a1Text) << c.fc << " " << c.fb << " " << c.fs;
        EXPECT_EQ(r.a2Text, c.a2Text) << c.fc << " " << c.fb << " " << c.fs;
    }
}

TEST(Notch, FailuresInTheCalculatorsOrder)
{
    const struct {
        const char *fc, *fs, *fb;
        NotchError error;
        const char* badText;
    } cases[] = {
        {"0.4", "0", "0.1", NotchError::divisionByZero, ""},
        {"0", "0", "0.1", NotchError::invalidOperation, ""},
        // The division fails before the bandwidth is converted.
        {"0.4", "0", "abc", NotchError::divisionByZero, ""},
        {"x", "y", "z", NotchError::conversion, "x"},
        {"0.4", "44,1", "z", NotchError::conversion, "44,1"},
        {"0.4", "44.1", "0x10", NotchError::conversion, "0x10"},
        {"0.4", "44.1", "", NotchError::conversion, ""},
        // Beyond double range only when rounded for the cosine.
        {"1e4000", "44.1", "0.1", NotchError::overflow, ""},
        // Beyond extended range in the first product.
        {"1e4932", "44.1", "0.1", NotchError::overflow, ""},
        // The tangent argument.
        {"0.4", "44.1", "1e4000", NotchError::overflow, ""},
        {"0.4", "1e-4000", "0.1", NotchError::overflow, ""},
    };
    // Errors come in a fixed order. Text is checked fc first and then fs, so "x","y","z" names
    // "x". The division by fs runs before fb is converted, so a zero fs hides a bad fb.
    for (const auto& c : cases) {
        const NotchResult r = calculateNotch(c.fc, c.fs, c.fb);
        EXPECT_EQ(r.error, c.error) << c.fc << " " << c.fs << " " << c.fb;
        EXPECT_EQ(r.badText, c.badText) << c.fc << " " << c.fs << " " << c.fb;
        // No coefficient text is produced on any failure, so a caller never shows a partial value.
        EXPECT_TRUE(r.a1Text.empty());
    }
}

TEST(Notch, CallersFloatingPointFlagsAreLeftAlone)
{
    // Clearing the flags first means any flag seen afterwards came from the call. A divide-by-zero
    // result with no flags raised shows the caller's floating-point state is restored.
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(calculateNotch("0.4", "0", "0.1").error, NotchError::divisionByZero);
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0);
}

TEST(Notch, CoefficientTextTruncatesAndKeepsLow16Bits)
{
    // The value is truncated toward zero and its low 16 bits are kept in two's complement. For
    // example, -32483.39 becomes -32483, and 65536 - 32483 = 33053 = 0x811D, while -0.7 truncates
    // to 0. Magnitudes at or past 2^63, and NaN, give 0x0000, yet 2^62 + 0x1234 still keeps
    // 0x1234.
    EXPECT_EQ(coefficientText(-0.7L), "0x0000");
    EXPECT_EQ(coefficientText(-32483.39L), "0x811D");
    EXPECT_EQ(coefficientText(16152.99L), "0x3F18");
    EXPECT_EQ(coefficientText(0x1p62L + 0x1234), "0x1234");
    EXPECT_EQ(coefficientText(-0x1p62L - 0x1234), "0xEDCC");
    EXPECT_EQ(coefficientText(0x1p63L), "0x0000");
    EXPECT_EQ(coefficientText(-0x1p63L - 1), "0x0000");
    EXPECT_EQ(coefficientText(std::nanl("")), "0x0000");
    // The two-argument form joins a high byte and a low byte.
    EXPECT_EQ(coefficientText(0x81, 0x1D), "0x811D");
    EXPECT_EQ(coefficientText(0x00, 0x0A), "0x000A");
}

TEST(Notch, UpdateBytes)
{
    const struct {
        int32_t n;
        uint32_t low, high;
    } cases[] = {{0x811D, 0x1D, 0x81}, {0x3F18, 0x18, 0x3F}, {-1, 0xFF, 0xFF}, {70000, 0x70, 0x11}};
    for (const auto& c : cases) {
        // The low byte is bits 0-7 and the high byte bits 8-15, with the rest dropped. 70000 is
        // 0x11170, so it gives 0x70 and 0x11.
        const CoefficientBytes b = coefficientBytes(c.n);
        EXPECT_EQ(b.low, c.low) << c.n;
        EXPECT_EQ(b.high, c.high) << c.n;
    }
}

// The image never keeps the update bits, so each Update sends its own bit
// alone.
TEST(Notch, UpdateBitsAreNeverKept)
{
    RegisterImage image;
    image.store(0x60, 0x41);
    const uint32_t first = notchUpdateValue(image.value(0x60), notchFilters[0]);
    EXPECT_EQ(first, 0x51u);
    // Storing the sent value back shows the image masks off 0x10, so the second filter's update is
    // 0x61, not 0x71.
    image.store(0x60, first);
    EXPECT_EQ(image.value(0x60), 0x41);
    EXPECT_EQ(notchUpdateValue(image.value(0x60), notchFilters[1]), 0x61u);
}
