/*
 * Checks how track-bar positions map to gain. On the decibel row, codes 0 to 63 map to dB values
 * and back, typed text is parsed through single-precision rounding, and results are clamped to the
 * bar's range. On the other rows, typed whole numbers are limited to each row's range, and the
 * offset the row's kind adds shapes both the written byte and the edit text. The refresh test ties
 * these together: a register byte gives a position, that position gives text, and writing back
 * gives the limited field with the other bits kept.
 */
#include "core/gain.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace vexo;

namespace {

// The rows are taken by fixed index; bindings_test checks that index 8 is BassTrack.
const TrackBinding& hpl = trackBindings[0];
const TrackBinding& atpl = trackBindings[4];
const TrackBinding& pg3 = trackBindings[6];
const TrackBinding& bass = trackBindings[8];

} // namespace

TEST(Gain, CodesAndDecibels)
{
    const struct {
        int32_t code;
        long double db;
        const char* text;
    } cases[] = {
        {0, -70, "-70.0"},  {1, -66, "-66.0"},  {6, -46, "-46.0"},    {7, -42, "-42.0"},
        {15, -26, "-26.0"}, {16, -24, "-24.0"}, {28, -12, "-12.0"},   {29, -11, "-11.0"},
        {30, -10.5L, "-10.5"}, {51, 0, "0.0"},  {63, 6, "6.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PositionToDb(c.code), c.db) << c.code;
        EXPECT_EQ(trackEditText(hpl, c.code), c.text) << c.code;
        EXPECT_EQ(DbToPosition(static_cast<float>(c.db)), c.code) << c.code;
    }
}

TEST(Gain, EveryCodeMapsBackToItself)
{
    for (int32_t code = 0; code <= 63; ++code) {
        // Each code's decibel value, rounded to single precision, must lead back to the same code.
        const auto single = roundToSingle(PositionToDb(code));
        ASSERT_TRUE(single.has_value());
        EXPECT_EQ(DbToPosition(*single), code);
    }
}

TEST(Gain, TypedDecibels)
{
    const struct {
        const char* text;
        int32_t code;
        const char* shown;
    } cases[] = {
        {"7", 63, "6.0"},       {"5.9", 63, "6.0"},     {"0.3", 52, "0.5"},     {"-0.2", 51, "0.0"},
        {"-3.2", 45, "-3.0"},   {"-11.4", 29, "-11.0"}, {"-11.5", 28, "-12.0"}, {"-12.9", 28, "-12.0"},
        {"-25", 15, "-26.0"},   {"-27.9", 15, "-26.0"}, {"-28", 14, "-28.0"},   {"-43", 7, "-42.0"},
        {"-44", 6, "-46.0"},    {"-49.9", 6, "-46.0"},  {"-69", 1, "-66.0"},    {"-70.5", 0, "-70.0"},
        {"100", 63, "6.0"},     {"-100", 0, "-70.0"},   {"-11.9", 28, "-12.0"}, {"0", 51, "0.0"},
        // Rounds to -11.5 in single precision before the tests.
        {"-11.4999999", 28, "-12.0"},
        {"3.4e38", 63, "6.0"},
    };
    for (const auto& c : cases) {
        const TrackEntry entry = typedTrackPosition(hpl, c.text);
        ASSERT_EQ(entry.error, EntryError::none) << c.text;
        EXPECT_EQ(entry.position, c.code) << c.text;
        EXPECT_EQ(trackEditText(hpl, entry.position), c.shown) << c.text;
    }
}

TEST(Gain, TypedDecibelFailures)
{
    EXPECT_EQ(typedTrackPosition(hpl, "abc").error, EntryError::notFloat);
    EXPECT_EQ(typedTrackPosition(hpl, "0x10").error, EntryError::notFloat);
    // "1e5000" does not parse as a number at all, while "1e39" parses but lies outside single
    // precision and counts as overflow.
    EXPECT_EQ(typedTrackPosition(hpl, "1e5000").error, EntryError::notFloat);
    EXPECT_EQ(typedTrackPosition(hpl, "1e39").error, EntryError::overflow);
    EXPECT_EQ(typedTrackPosition(hpl, "-1e39").error, EntryError::overflow);
}

TEST(Gain, SingleRoundingOverflowsOnlyPastHalfAStep)
{
    // At the top of single precision one step is 2^104, so FLT_MAX plus 2^103 lies exactly halfway
    // to the next step. Round-half-to-even sends it to infinity, which counts as overflow, while
    // the value just below it rounds to FLT_MAX.
    const long double halfway = static_cast<long double>(FLT_MAX) + 0x1p103L;
    EXPECT_FALSE(roundToSingle(halfway).has_value());
    EXPECT_FALSE(roundToSingle(-halfway).has_value());
    EXPECT_EQ(roundToSingle(std::nextafter(halfway, 0.0L)), FLT_MAX);
    // This is why typing -11.4999999 selects code 28, the same code -11.5 selects.
    EXPECT_EQ(roundToSingle(-11.4999999L), -11.5f);
}

TEST(Gain, TypedWholeNumbers)
{
    const struct {
        const TrackBinding* row;
        const char* text;
        int32_t position;
    } cases[] = {
        {&pg3, "40", 30},    {&pg3, "0x0A", 10},  {&pg3, "-20", -12},  {&pg3, "$1E", 30},
        {&bass, "5", -5},    {&bass, "-20", 12},  {&bass, "20", -12},
        {&bass, "-2147483648", -12},  // negation wraps, then Min
        {&atpl, "0", 0},     {&atpl, "-63", -62}, {&atpl, "5", 0},
    };
    for (const auto& c : cases) {
        const TrackEntry entry = typedTrackPosition(*c.row, c.text);
        ASSERT_EQ(entry.error, EntryError::none) << c.text;
        EXPECT_EQ(entry.position, c.position) << c.row->edit << " " << c.text;
    }
    // A fraction, a trailing space, or a number outside 32-bit range is rejected as not an
    // integer.
    EXPECT_EQ(typedTrackPosition(pg3, "1.5").error, EntryError::notInteger);
    EXPECT_EQ(typedTrackPosition(pg3, "40 ").error, EntryError::notInteger);
    EXPECT_EQ(typedTrackPosition(bass, "2147483648").error, EntryError::notInteger);
}

TEST(Gain, ValueWrittenByOffsetKind)
{
    // The written field is the position plus the row's offset. bass writes 15 + position, so 12
    // gives 27 and -3 gives 12. atpl writes 63 + position, so -62 gives 1. pg3 writes position +
    // 12, so 30 gives 42, which is 0x2A.
    EXPECT_EQ(trackValue(0xC5, hpl, 10), 0x4Au);    // bit 7 dropped, mute bit kept
    EXPECT_EQ(trackValue(0x8F, bass, -3), 0x8Cu);   // bits 7-5 kept
    EXPECT_EQ(trackValue(0x00, bass, 12), 27u);
    EXPECT_EQ(trackValue(0x00, atpl, 0), 63u);
    EXPECT_EQ(trackValue(0xFF, atpl, -62), 0x41u);
    EXPECT_EQ(trackValue(0xFF, pg3, 30), 0x6Au);
    EXPECT_EQ(trackValue(0x00, pg3, -12), 0u);
}

TEST(Gain, EditTextByOffsetKind)
{
    // bass shows the negated position, so -3 shows "3"; the other rows show the position as it is.
    EXPECT_EQ(trackEditText(bass, -3), "3");
    EXPECT_EQ(trackEditText(bass, 12), "-12");
    EXPECT_EQ(trackEditText(bass, 0), "0");
    EXPECT_EQ(trackEditText(pg3, -12), "-12");
    EXPECT_EQ(trackEditText(atpl, -62), "-62");
}

// The refresh puts the bar where the field says, within its range; a bar
// that moved writes back the limited value.
TEST(Gain, RefreshPositionAndWriteBack)
{
    const struct {
        const TrackBinding* row;
        uint8_t image;
        int32_t position;
        const char* text;
        uint32_t written;
    } cases[] = {
        {&hpl, 0xBF, 63, "6.0", 0x3F},
        {&hpl, 0x40, 0, "-70.0", 0x40},
        {&atpl, 0x00, -62, "-62", 0x01},
        {&atpl, 0x7F, 0, "0", 0x7F},
        {&pg3, 0x32, 30, "30", 0x2A},
        {&bass, 0x01, -12, "12", 0x03},
        {&bass, 0x03, -12, "12", 0x03},
        {&bass, 0x8F, 0, "0", 0x8F},
        {&bass, 0x1F, 12, "-12", 0x1B},
        {&bass, 0xE0, 0, "0", 0xEF},  // tone off: the bar goes to 0
    };
    for (const auto& c : cases) {
        const int32_t p = refreshPosition(c.image, *c.row);
        EXPECT_EQ(p, c.position) << c.row->trackBar << " " << int(c.image);
        EXPECT_EQ(trackEditText(*c.row, p), c.text);
        EXPECT_EQ(trackValue(c.image, *c.row, p), c.written) << c.row->trackBar << " " << int(c.image);
    }
}
