#pragma once

// The four binding tables that tie 99 controls of the main window to fields
// of codec registers, the hint each bound control shows, and the bytes the
// generic check, combo and radio handlers write and the refresh reads back.
// A bound control's Tag is its row number in the table of its kind; the
// window maps the control names below to its widgets.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vexo {

struct TrackBinding {
    uint8_t reg;
    int32_t offset;    // its sign picks the row's rule (gain.h)
    int32_t width;     // field bits width-1..0
    int32_t min;       // track bar range
    int32_t max;
    std::string_view trackBar;
    std::string_view edit;
};

struct CheckBinding {
    uint8_t reg;
    int32_t bit;
    std::string_view checkBox;
};

struct ComboBinding {
    uint8_t reg;
    int32_t shift;     // lowest bit of the field
    int32_t width;     // bits in the field
    int32_t items;     // item i stands for field code i
    std::string_view comboBox;
};

struct RadioBinding {
    uint8_t reg;
    int32_t bit;       // item 0 clears it, item 1 sets it
    std::string_view radioGroup;
};

// clang-format off
inline constexpr std::array<TrackBinding, 11> trackBindings{{
    {0x40,   0, 6,   0, 63, "HPLTrack",    "HPLEdit"},
    {0x41,   0, 6,   0, 63, "HPRTrack",    "HPREdit"},
    {0x42,   0, 6,   0, 63, "SPLTrack",    "SPLEdit"},
    {0x43,   0, 6,   0, 63, "SPRTrack",    "SPREdit"},
    {0x44,  63, 6, -62,  0, "ATPLTrack",   "ATPLEdit"},
    {0x45,  63, 6, -62,  0, "ATPRTrack",   "ATPREdit"},
    {0x4F,  12, 6, -12, 30, "PG3TrackBar", "PG3Edit"},
    {0x50,  12, 6, -12, 30, "PG4TrackBar", "PG4Edit"},
    {0x5C, -15, 5, -12, 12, "BassTrack",   "BassEdit"},    // vertical
    {0x5D, -15, 5, -12, 12, "MidTrack",    "MidEdit"},     // vertical
    {0x5E, -15, 5, -12, 12, "TrebleTrack", "TrebleEdit"},  // vertical
}};

inline constexpr std::array<CheckBinding, 48> checkBindings{{
    {0x40, 6, "cHMUL"},  {0x41, 6, "cHMUR"},  {0x42, 6, "cSMUL"},  {0x43, 6, "cSMUR"},
    {0x44, 6, "cPMUL"},  {0x45, 6, "cPMUR"},  {0x47, 4, "cSPSE"},  {0x48, 0, "cPMXL"},
    {0x48, 1, "cPMXR"},  {0x49, 0, "cPSPL"},  {0x49, 1, "cPSPR"},  {0x49, 2, "cPHPL"},
    {0x49, 3, "cPHPR"},  {0x49, 4, "cPHPC"},  {0x49, 5, "cPDAL"},  {0x49, 6, "cPDAR"},
    {0x49, 7, "cPBIS"},  {0x4A, 0, "cPCOM"},  {0x4B, 0, "cSDSL"},  {0x4B, 1, "cSDSR"},
    {0x4B, 2, "cSDHL"},  {0x4B, 3, "cSDHR"},  {0x4B, 4, "cSDHC"},  {0x4B, 6, "cHPDE"},
    {0x51, 4, "cRMUR"},  {0x51, 5, "cRMUL"},  {0x52, 0, "cPADL"},  {0x52, 1, "cPADR"},
    {0x52, 2, "cPMCB"},  {0x52, 3, "cPADS"},  {0x52, 4, "cPAIL"},  {0x52, 5, "cPAIR"},
    {0x53, 7, "cEnableALC"}, {0x56, 3, "cLoopBack"}, {0x58, 0, "cMXL0"}, {0x58, 1, "cMXL1"},
    {0x58, 2, "cMXL2"},  {0x58, 4, "cMXR0"},  {0x58, 5, "cMXR1"},  {0x58, 6, "cMXR2"},
    {0x5A, 0, "cGR20L"}, {0x5A, 1, "cGR20R"}, {0x5C, 7, "cLPAE"},  {0x5F, 6, "c3DEN"},
    {0x60, 6, "cNEN1"},  {0x60, 7, "cNEN2"},
    // Hidden boxes, kept at the end of the table.
    {0x4E, 7, "cEnableALC_DAC"}, {0x7D, 7, "cHPCC"},
}};

inline constexpr std::array<ComboBinding, 38> comboBindings{{
    {0x46, 0, 1,  2, "cbOVER"},
    {0x46, 2, 2,  4, "cbSPX"},
    {0x46, 4, 2,  4, "cbPFM"},
    {0x46, 6, 2,  4, "cbDEM"},
    {0x47, 0, 2,  4, "cbDFQ"},
    {0x47, 2, 2,  3, "cbSPS"},
    {0x4A, 1, 1,  2, "cbSPKS"},
    {0x4A, 2, 2,  3, "cbHPS"},
    {0x4B, 7, 1,  2, "cbHPDP"},
    {0x4C, 0, 1,  2, "cbRLSL"},
    {0x4C, 1, 1,  2, "cbRLSR"},
    {0x4C, 2, 1,  2, "cbRLHL"},
    {0x4C, 3, 1,  2, "cbRLHR"},
    {0x4C, 4, 1,  2, "cbRLHC"},
    {0x51, 0, 2,  4, "cbRFM"},
    {0x51, 2, 1,  2, "cbDSMC"},
    {0x53, 0, 2,  4, "cbGainLevel"},
    {0x53, 2, 2,  3, "cbCompression"},
    {0x53, 4, 1,  2, "cbAttack"},
    {0x53, 5, 1,  2, "cbRecovery"},
    {0x54, 2, 1,  2, "cbMasterSlave"},
    {0x55, 0, 6, 64, "cbNPR"},
    {0x56, 0, 1,  2, "cbZeroX"},
    {0x56, 4, 3,  8, "cbMSR"},
    {0x56, 7, 1,  2, "cbMBST"},
    {0x57, 0, 2,  4, "cbMUX1"},
    {0x57, 4, 2,  4, "cbMUX2"},
    {0x59, 0, 3,  8, "cbGML"},
    {0x59, 4, 3,  8, "cbGMR"},
    {0x5A, 4, 2,  4, "cbCMT"},
    {0x5F, 0, 4, 11, "cb3DP"},
    {0x5F, 4, 1,  2, "cb3FL0"},
    {0x60, 0, 1,  2, "cbMXEN"},
    // Hidden DAC ALC boxes and the read-only bit length, kept at the end.
    {0x4E, 0, 2,  4, "cbGainLevelDAC"},
    {0x4E, 2, 2,  3, "cbCompressionDAC"},
    {0x4E, 4, 1,  2, "cbAttackDAC"},
    {0x4E, 5, 1,  2, "cbRecoveryDAC"},
    {0x54, 0, 2,  3, "cbBitLen"},  // disabled, no handler
}};

inline constexpr std::array<RadioBinding, 2> radioBindings{{
    {0x57, 7, "rgD2S"},
    {0x5F, 7, "rgSDAS"},
}};
// clang-format on

// "Reg#49H, Bit7" for one bit, "Reg#4AH, Bit3-2" for a field.
std::string bindingHint(const TrackBinding& row);
std::string bindingHint(const CheckBinding& row);
std::string bindingHint(const ComboBinding& row);
std::string bindingHint(const RadioBinding& row);

// New register byte of the generic handlers, built from the image byte of
// the row's register alone.
uint8_t checkValue(uint8_t image, const CheckBinding& row, bool checked);
// Complement of the field's bits, by the shift formula the handler uses.
uint8_t comboKeepMask(const ComboBinding& row);
// The item index is not cut to the field: the combo's items keep it inside.
uint32_t comboValue(uint8_t image, const ComboBinding& row, int32_t itemIndex);
uint32_t radioValue(uint8_t image, const RadioBinding& row, int32_t itemIndex);

// What the refresh sets from an image byte. A combo code with no item is the
// window's to show as no selection.
bool checkState(uint8_t image, const CheckBinding& row);
int32_t comboCode(uint8_t image, const ComboBinding& row);
int32_t radioItem(uint8_t image, const RadioBinding& row);

} // namespace vexo
