#pragma once

// Register arithmetic of the panels outside the binding tables: the HP
// COM/MONO source and high-pass filter combos, the tone control switch, the
// Vcom capacitor and power-time buttons of register 0x7D, and the status
// boxes of register 0x4D.

#include <array>
#include <cstdint>
#include <string_view>

namespace vexo {

struct RegisterWrite {
    int32_t reg;
    uint32_t value;
};

// cbCMS: item 0 clears bits 6-4 of 0x4A, item k >= 1 sets bit 3 + k alone.
uint32_t cmsValue(uint8_t image4A, int32_t itemIndex);

// cbHPF: items 0 and 1 put their code into bits 7-6 of 0x51; item 2
// ("Disable") writes code 3.
uint32_t hpfValue(uint8_t image51, int32_t itemIndex);

// cToneControl: the three writes, in order 0x5C, 0x5D, 0x5E. On: each band
// field is position + 15, with cLPAE as bit 7 of 0x5C; off: all three 0x00.
// The other bits are written as 0.
std::array<RegisterWrite, 3> toneControlWrites(bool toneOn, bool lpaeChecked, int32_t bassPosition,
                                               int32_t midPosition, int32_t treblePosition);

// Register 0x7D bits 6-0 by Vcom capacitor (cbVcomCap item) and power
// up/down time (button Tag); 0x00 marks a time not offered for it.
inline constexpr std::array<std::array<uint8_t, 4>, 4> powerTimeTable{{
    {0x5C, 0x38, 0x10, 0x00},  // 1 uF
    {0x5E, 0x3C, 0x18, 0x70},  // 2.2 uF
    {0x00, 0x3E, 0x1C, 0x78},  // 4.7 uF
    {0x00, 0x00, 0x1E, 0x7C},  // 10 uF
}};

// Byte a power-time button writes to 0x7D; bit 7 comes from cHPCC.
uint32_t powerTimeValue(int32_t vcomCapItem, int32_t buttonTag, bool hpccChecked);

// Enabled state of rbPOW0..rbPOW3 for a Vcom capacitor.
std::array<bool, 4> powerTimeButtonsEnabled(int32_t vcomCapItem);

// Checked state of rbPOW0..rbPOW3 that the refresh sets, in that order, from
// the image byte of 0x7D: the button whose entry equals bits 6-0, none when
// they are 0. One reading of the byte serves all four: the button that
// becomes checked writes back the very bits 6-0 it was checked for, and the
// image keeps them.
std::array<bool, 4> powerTimeButtonsChecked(int32_t vcomCapItem, uint8_t image7D);

struct StatusBox {
    std::string_view name;
    uint8_t mask;  // the box's Tag: its bit of 0x4D
};

// In the order the read button and the refresh set them.
inline constexpr std::array<StatusBox, 6> statusBoxes{{
    {"rbHPDP", 0x80},
    {"rdSTHC", 0x10},
    {"rdSTHL", 0x04},
    {"rdSTHR", 0x08},
    {"rdSTSL", 0x01},
    {"rdSTSR", 0x02},
}};

} // namespace vexo
