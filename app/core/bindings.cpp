/*
 * Checks the four binding tables at compile time and computes the bytes that the generic handlers
 * write and the refresh reads back. The checks require every row to be filled in and to lie inside
 * the register image, each field to fit in one byte, no bit to be bound by two rows, and the rows
 * to sort by register and bit. The write helpers replace one field and keep the image byte's other
 * bits. The read helpers shift the field down and mask it out. The hint overloads pass each row's
 * high and low bit to fieldHint.
 */
#include "core/bindings.h"
#include "core/hint.h"

#include "core/numbers.h"

namespace vexo {

namespace {

// The image spans registers 0x40 through 0x7D, both included.
constexpr bool inImage(uint8_t reg) { return reg >= 0x40 && reg <= 0x7D; }

// Every row filled in (a short initializer list would leave zeroed rows)
// and inside the image.
template <typename Rows, typename Name>
constexpr bool rowsComplete(const Rows& rows, Name name)
{
    // A zeroed row has register 0 and an empty name, so it fails both tests.
    for (const auto& r : rows)
        if (!inImage(r.reg) || (r.*name).empty())
            return false;
    return true;
}

// The member pointer picks which name column to test; track rows are checked once for each of
// their two names.
static_assert(rowsComplete(trackBindings, &TrackBinding::trackBar));
static_assert(rowsComplete(trackBindings, &TrackBinding::edit));
static_assert(rowsComplete(checkBindings, &CheckBinding::checkBox));
static_assert(rowsComplete(comboBindings, &ComboBinding::comboBox));
static_assert(rowsComplete(radioBindings, &RadioBinding::radioGroup));

// Combo items must be codes the field can hold: cb3DP has width 4 and 11 items, and 11 ≤ 16; cbNPR
// has width 6 and 64 items, exactly 1 << 6.
constexpr bool fieldsFit()
{
    for (const auto& r : trackBindings)
        if (r.width < 1 || r.width > 8 || r.min > r.max)
            return false;
    for (const auto& r : checkBindings)
        if (r.bit < 0 || r.bit > 7)
            return false;
    for (const auto& r : comboBindings)
        if (r.shift < 0 || r.width < 1 || r.width > 6 || r.shift + r.width > 8 || r.items < 1
            || r.items > (1 << r.width))
            return false;
    for (const auto& r : radioBindings)
        if (r.bit < 0 || r.bit > 7)
            return false;
    return true;
}
static_assert(fieldsFit());

// No two rows of any table bind the same bit of the same register.
constexpr bool noBitBoundTwice()
{
    // One bit mask per register number, indexed by the register itself.
    std::array<unsigned, 0x80> used{};
    auto claim = [&used](uint8_t reg, unsigned bits) {
        if (used[reg] & bits)
            return false;
        used[reg] |= bits;
        return true;
    };
    // A track field occupies bits width-1..0: width 6 claims 0x3F and width 5 claims 0x1F, which
    // leaves bit 7 of 0x5C free for cLPAE.
    for (const auto& r : trackBindings)
        if (!claim(r.reg, (1u << r.width) - 1))
            return false;
    for (const auto& r : checkBindings)
        if (!claim(r.reg, 1u << r.bit))
            return false;
    // For example, shift 4 and width 3 claim 0x07 << 4 = 0x70.
    for (const auto& r : comboBindings)
        if (!claim(r.reg, ((1u << r.width) - 1) << r.shift))
            return false;
    for (const auto& r : radioBindings)
        if (!claim(r.reg, 1u << r.bit))
            return false;
    return true;
}
static_assert(noBitBoundTwice());

// The refresh walks the rows in order: ascending register, then bit, except
// the rows kept at the end of the check and combo tables.
template <typename Rows, typename Key>
constexpr bool ascending(const Rows& rows, std::size_t count, Key key)
{
    for (std::size_t i = 1; i < count; ++i)
        if (!(key(rows[i - 1]) < key(rows[i])))
            return false;
    return true;
}
static_assert(ascending(trackBindings, trackBindings.size(), [](const TrackBinding& r) { return r.reg; }));
// Only the first 46 of the 48 rows are checked, leaving out the two hidden boxes at the end. The
// strict < also rejects a repeated register and bit.
static_assert(ascending(checkBindings, 46, [](const CheckBinding& r) { return r.reg * 8 + r.bit; }));
// The first 33 rows are checked; the last five are left out.
static_assert(ascending(comboBindings, 33, [](const ComboBinding& r) { return r.reg * 8 + r.shift; }));
static_assert(ascending(radioBindings, radioBindings.size(), [](const RadioBinding& r) { return r.reg * 8 + r.bit; }));

std::string hint(uint8_t reg, int32_t high, int32_t low)
{
    return fieldHint(reg, high, low);
}

} // namespace

// Width 6 gives "Bit5-0".
std::string bindingHint(const TrackBinding& row) { return hint(row.reg, row.width - 1, 0); }
// High and low bit are equal, so fieldHint prints the single form "Bit7".
std::string bindingHint(const CheckBinding& row) { return hint(row.reg, row.bit, row.bit); }
// Shift 2 and width 2 give "Bit3-2".
std::string bindingHint(const ComboBinding& row) { return hint(row.reg, row.shift + row.width - 1, row.shift); }
std::string bindingHint(const RadioBinding& row) { return hint(row.reg, row.bit, row.bit); }

uint8_t checkValue(uint8_t image, const CheckBinding& row, bool checked)
{
    const unsigned bit = 1u << row.bit;
    // Only row.bit changes: image 0x05 with bit 2 unchecked gives 0x01.
    return static_cast<uint8_t>((checked ? bit : 0u) | (image & ~bit));
}

// Shift 2 and width 2: 0xFF << 4 = 0xFF0 is cut to 0xF0 by the cast, and 0xFF >> 6 = 0x03, so the
// mask is 0xF3.
uint8_t comboKeepMask(const ComboBinding& row)
{
    // A shift by 8 gives 0, so each term drops out when the field reaches
    // bit 7 or starts at bit 0.
    return static_cast<uint8_t>((0xFFu << (row.shift + row.width)) | (0xFFu >> (8 - row.shift)));
}

uint32_t comboValue(uint8_t image, const ComboBinding& row, int32_t itemIndex)
{
    // Image 0xFF, shift 2, width 2, item 1: 0x04 | (0xFF & 0xF3) = 0xF7.
    return (static_cast<uint32_t>(itemIndex) << row.shift) | (image & comboKeepMask(row));
}

uint32_t radioValue(uint8_t image, const RadioBinding& row, int32_t itemIndex)
{
    // The image's bit is cleared first, so item 0 leaves it at 0: image 0x12, bit 7, item 1 gives
    // 0x92.
    return (image & ~(1u << row.bit) & 0xFFu) | (static_cast<uint32_t>(itemIndex) << row.bit);
}

bool checkState(uint8_t image, const CheckBinding& row)
{
    return (image >> row.bit) & 1u;
}

int32_t comboCode(uint8_t image, const ComboBinding& row)
{
    // The mask keeps `width` low bits: image 0x5A, shift 4, width 3 gives 0x5 & 0x7 = 5.
    return (image >> row.shift) & (0xFF >> (8 - row.width));
}

int32_t radioItem(uint8_t image, const RadioBinding& row)
{
    return (image >> row.bit) & 1;
}

} // namespace vexo
