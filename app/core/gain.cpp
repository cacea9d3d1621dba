#include "core/gain.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "core/numbers.h"

namespace vexo {

namespace {

int32_t clampToRange(int32_t position, const TrackBinding& row)
{
    // Max first, then Min, as a track bar limits a position.
    if (position > row.max)
        position = row.max;
    if (position < row.min)
        position = row.min;
    return position;
}

int32_t truncToInt(long double x) { return static_cast<int32_t>(std::trunc(x)); }

} // namespace

long double PositionToDb(int32_t p)
{
    const long double x = p;
    if (p < 7)
        return 4 * x - 70;
    if (p < 16)
        return 2 * x - 56;
    if (p < 29)
        return x - 40;
    return 0.5L * x - 25.5L;
}

int32_t DbToPosition(float db)
{
    // Extended arithmetic keeps every sum and product exact for a float.
    const long double x = db;
    if (x > 6)
        return 63;
    if (x < -70)
        return 0;
    if (x <= -46)
        return truncToInt((x + 46) * 0.25L) + 6;
    if (x <= -26)
        return truncToInt((x + 26) * 0.5L) + 15;
    if (x <= -12)
        return truncToInt(x + 12) + 28;
    return 63 - truncToInt((6 - x) * 2);
}

std::optional<float> roundToSingle(long double value)
{
    // Halfway between FLT_MAX and 2^128 already rounds up (FLT_MAX is odd),
    // so that point overflows too. Checked before the cast, which would be
    // undefined out of range.
    constexpr long double limit = static_cast<long double>(FLT_MAX) + 0x1p103L;
    if (std::fabs(value) >= limit)
        return std::nullopt;
    return static_cast<float>(value);
}

std::string formatDb(long double db)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1Lf", db);
    std::string text = buf;
    if (text == "-0.0")
        text = "0.0";
    return text;
}

uint32_t trackValue(uint8_t image, const TrackBinding& row, int32_t position)
{
    const auto p = static_cast<uint32_t>(position);
    const auto offset = static_cast<uint32_t>(row.offset);
    if (row.offset == 0)
        return (image & 0x40u) | p;
    if (row.offset > 0)
        return (image & 0x40u) | (offset + p);
    return ((p - offset) & 0x1Fu) | (image & 0xE0u);
}

std::string trackEditText(const TrackBinding& row, int32_t position)
{
    if (row.offset == 0)
        return formatDb(PositionToDb(position));
    if (row.offset < 0)
        return std::to_string(-static_cast<int64_t>(position));
    return std::to_string(position);
}

TrackEntry typedTrackPosition(const TrackBinding& row, std::string_view text)
{
    if (row.offset == 0) {
        const auto db = parseDecimal(text);
        if (!db)
            return {EntryError::notFloat, 0};
        const auto single = roundToSingle(*db);
        if (!single)
            return {EntryError::overflow, 0};
        return {EntryError::none, DbToPosition(*single)};
    }
    const auto n = parseInteger(text);
    if (!n)
        return {EntryError::notInteger, 0};
    // Negation wraps like the 32-bit arithmetic it stands for: -(-2^31)
    // stays -2^31 and is then limited to Min.
    auto value = static_cast<uint32_t>(*n);
    if (row.offset < 0)
        value = 0u - value;
    return {EntryError::none, clampToRange(static_cast<int32_t>(value), row)};
}

int32_t refreshPosition(uint8_t image, const TrackBinding& row)
{
    if (row.offset < 0) {
        const int32_t field = image & 0x1F;
        return field == 0 ? 0 : clampToRange(field - 15, row);
    }
    return clampToRange((image & 0x3F) - row.offset, row);
}

} // namespace vexo
