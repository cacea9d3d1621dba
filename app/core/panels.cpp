/*
 * Turns panel widget states into the register bytes they write. Each function takes the image byte
 * or widget state it needs and returns the new value without storing anything. The three
 * power-time functions read powerTimeTable, row by cbVcomCap item and column by button, so both
 * indices must lie in 0..3.
 */
#include "core/panels.h"

namespace vexo {

uint32_t cmsValue(uint8_t image4A, int32_t itemIndex)
{
    // Bits 7 and 3-0 of 0x4A are kept. For example, image 0xFF with item 2 gives (1 << 1) << 4 =
    // 0x20, or'd with 0x8F, giving 0xAF.
    const uint32_t kept = image4A & 0x8Fu;
    if (itemIndex == 0)
        return kept;
    return ((1u << (itemIndex - 1)) << 4) | kept;
}

uint32_t hpfValue(uint8_t image51, int32_t itemIndex)
{
    // Sets both bits 7-6, code 3, and keeps bits 5-0 as they are.
    if (itemIndex == 2)
        return image51 | 0xC0u;
    return (static_cast<uint32_t>(itemIndex) << 6) | (image51 & 0x3Fu);
}

std::array<RegisterWrite, 3> toneControlWrites(bool toneOn, bool lpaeChecked, int32_t bassPosition,
                                               int32_t midPosition, int32_t treblePosition)
{
    if (!toneOn)
        return {{{0x5C, 0x00}, {0x5D, 0x00}, {0x5E, 0x00}}};
    // Maps position -15 to 0, position 0 to 15 and position 15 to 30; the 0x1F mask keeps the
    // field to five bits.
    auto field = [](int32_t position) { return (static_cast<uint32_t>(position) + 15) & 0x1Fu; };
    return {{
        {0x5C, (lpaeChecked ? 0x80u : 0x00u) | field(bassPosition)},
        {0x5D, field(midPosition)},
        {0x5E, field(treblePosition)},
    }};
}

uint32_t powerTimeValue(int32_t vcomCapItem, int32_t buttonTag, bool hpccChecked)
{
    // Masking to 7 bits leaves bit 7 to cHPCC. For example, item 1 with tag 3 reads 0x70, which
    // becomes 0xF0 when cHPCC is checked.
    const uint32_t v = powerTimeTable[static_cast<std::size_t>(vcomCapItem)][static_cast<std::size_t>(buttonTag)] & 0x7Fu;
    return (hpccChecked ? 0x80u : 0x00u) | v;
}

std::array<bool, 4> powerTimeButtonsEnabled(int32_t vcomCapItem)
{
    std::array<bool, 4> enabled{};
    const auto& row = powerTimeTable[static_cast<std::size_t>(vcomCapItem)];
    for (std::size_t k = 0; k < 4; ++k)
        enabled[k] = row[k] != 0x00;
    return enabled;
}

std::array<bool, 4> powerTimeButtonsChecked(int32_t vcomCapItem, uint8_t image7D)
{
    std::array<bool, 4> checked{};
    const uint8_t v = image7D & 0x7F;
    // Returning early keeps the 0x00 entries of disabled buttons from matching a zero byte.
    if (v == 0)
        return checked;
    const auto& row = powerTimeTable[static_cast<std::size_t>(vcomCapItem)];
    for (std::size_t k = 0; k < 4; ++k)
        checked[k] = row[k] == v;
    return checked;
}

} // namespace vexo
