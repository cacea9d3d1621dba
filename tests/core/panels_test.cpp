/*
 * Checks the pure functions behind the control panels. Each one maps a panel choice and the
 * current register byte to the byte to write, or reads a byte back into button states. The
 * register image test ties the two directions together, since a refresh must not change what the
 * checked button would write.
 */
#include "core/panels.h"
#include "core/register_image.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vexo;

TEST(Panels, SourceSelectSetsOneBitOfSixToFour)
{
    const uint32_t fromFF[] = {0x8F, 0x9F, 0xAF, 0xCF};
    const uint32_t from00[] = {0x00, 0x10, 0x20, 0x40};
    // Bits 4-6 are cleared, then item k sets bit 3+k, and item 0 sets none. From 0xFF with k=2,
    // clearing 0x70 gives 0x8F and adding 0x20 gives 0xAF. All other bits pass through.
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(cmsValue(0xFF, k), fromFF[k]) << k;
        EXPECT_EQ(cmsValue(0x00, k), from00[k]) << k;
    }
}

TEST(Panels, HighPassDisableWritesCodeThree)
{
    // The item goes into bits 6-7 and the low six bits are kept, with item 2 writing both bits. So
    // 0xC5 with item 0 gives 0x05, and with item 2 stays 0xC5.
    EXPECT_EQ(hpfValue(0x3F, 0), 0x3Fu);
    EXPECT_EQ(hpfValue(0x3F, 1), 0x7Fu);
    EXPECT_EQ(hpfValue(0x3F, 2), 0xFFu);
    EXPECT_EQ(hpfValue(0xC5, 0), 0x05u);
    EXPECT_EQ(hpfValue(0xC5, 2), 0xC5u);
}

TEST(Panels, ToneControlWrites)
{
    auto expect = [](const std::array<RegisterWrite, 3>& writes, uint32_t v5C, uint32_t v5D, uint32_t v5E) {
        EXPECT_EQ(writes[0].reg, 0x5C);
        EXPECT_EQ(writes[1].reg, 0x5D);
        EXPECT_EQ(writes[2].reg, 0x5E);
        EXPECT_EQ(writes[0].value, v5C);
        EXPECT_EQ(writes[1].value, v5D);
        EXPECT_EQ(writes[2].value, v5E);
    };
    // Each level is stored plus 15, so -12, 0 and 12 become 0x03, 0x0F and 0x1B. The second flag
    // sets bit 7 of 0x5C, and a false first flag zeroes all three writes.
    expect(toneControlWrites(true, true, -12, 0, 12), 0x83, 0x0F, 0x1B);
    expect(toneControlWrites(true, false, -12, 0, 12), 0x03, 0x0F, 0x1B);
    expect(toneControlWrites(false, true, -12, 0, 12), 0x00, 0x00, 0x00);
}

TEST(Panels, PowerTimeButtonValue)
{
    // The cHPCC flag only adds bit 7, so 0x70 becomes 0xF0.
    EXPECT_EQ(powerTimeValue(1, 3, false), 0x70u);
    EXPECT_EQ(powerTimeValue(1, 3, true), 0xF0u);
    EXPECT_EQ(powerTimeValue(0, 0, false), 0x5Cu);
    EXPECT_EQ(powerTimeValue(3, 2, true), 0x9Eu);
}

TEST(Panels, VcomCapacitorEnablesOfferedTimes)
{
    const std::array<std::array<bool, 4>, 4> expected{{
        {true, true, true, false},
        {true, true, true, true},
        {false, true, true, true},
        {false, false, true, true},
    }};
    for (int32_t item = 0; item < 4; ++item)
        EXPECT_EQ(powerTimeButtonsEnabled(item), expected[static_cast<std::size_t>(item)]) << item;
}

TEST(Panels, RefreshChecksTheMatchingTimeButton)
{
    using Checks = std::array<bool, 4>;
    // Only the low seven bits are compared, so 0x3E and 0xBE check the same button. Item 0 with
    // 0x3E, and a bare bit 7, match nothing.
    EXPECT_EQ(powerTimeButtonsChecked(2, 0x3E), (Checks{false, true, false, false}));
    EXPECT_EQ(powerTimeButtonsChecked(2, 0xBE), (Checks{false, true, false, false}));
    EXPECT_EQ(powerTimeButtonsChecked(0, 0x3E), (Checks{}));
    EXPECT_EQ(powerTimeButtonsChecked(2, 0x80), (Checks{}));
    // Entry 0 marks a time not offered; it never matches.
    EXPECT_EQ(powerTimeButtonsChecked(3, 0x00), (Checks{}));
}

// The refresh reads 0x7D once for the four buttons. That holds only while
// the button it checks writes back, through the image's mask, the bits it
// was checked for, whatever cHPCC adds as bit 7.
TEST(Panels, TheCheckedTimeButtonLeavesTheImageAsItFoundIt)
{
    RegisterImage image;
    image.setStartupMasks();
    image.setReadBackMasks();
    // Every item, every stored byte and both cHPCC states are covered, so the round trip holds for
    // any byte the image's mask may alter.
    for (int32_t item = 0; item < 4; ++item)
        for (unsigned byte = 0; byte < 0x100; ++byte)
            for (bool hpcc : {false, true}) {
                SCOPED_TRACE(testing::Message() << "item " << item << ", 0x7D " << byte << ", cHPCC " << hpcc);
                image.store(0x7D, byte);
                const std::array<bool, 4> checked = powerTimeButtonsChecked(item, image.value(0x7D));
                for (int32_t k = 0; k < 4; ++k) {
                    if (!checked[static_cast<std::size_t>(k)])
                        continue;
                    image.store(0x7D, powerTimeValue(item, k, hpcc));
                    // Bit 7 is left out here because the write may set it from cHPCC.
                    EXPECT_EQ(image.value(0x7D) & 0x7F, byte & 0x7F);
                    EXPECT_EQ(powerTimeButtonsChecked(item, image.value(0x7D)), checked);
                }
            }
}

TEST(Panels, StatusBoxesShowTheirBits)
{
    const uint8_t read = 0xF5;
    std::vector<std::string_view> checked;
    // A box is shown checked when the read byte has any bit of its mask; 0xF5 checks four boxes,
    // in table order.
    for (const StatusBox& box : statusBoxes)
        if (read & box.mask)
            checked.push_back(box.name);
    EXPECT_EQ(checked, (std::vector<std::string_view>{"rbHPDP", "rdSTHC", "rdSTHL", "rdSTSL"}));
}
