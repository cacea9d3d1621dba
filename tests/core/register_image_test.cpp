/*
 * Tests RegisterImage, which stores register values through a mask for each register, and the text
 * of history lines and communication error messages. setStartupMasks and setReadBackMasks switch
 * the masks that store applies, and storeUnmasked ignores them. contains bounds the stored range,
 * so stores outside it change nothing.
 */
#include "core/register_image.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(RegisterImage, StartupMasksDropBitsOfTheirRegisters)
{
    RegisterImage image;
    image.store(0x55, 0xFF);
    image.store(0x60, 0xFF);
    image.store(0x49, 0x1FF);  // only the low byte is kept
    EXPECT_EQ(image.value(0x55), 0x7F);
    // Storing 0xFF at 0x60 reads back as 0xCF, so the start-up mask clears bits 4 and 5 there; at
    // 0x55 it clears bit 7.
    EXPECT_EQ(image.value(0x60), 0xCF);
    EXPECT_EQ(image.value(0x49), 0xFF);
}

TEST(RegisterImage, StatusRegisterKeepsReadBackButNotLaterWrites)
{
    RegisterImage image;
    image.store(0x4D, 0xFF);  // start-up read-back
    // The value stored before the switch survives it; only later stores pass through the read-back
    // mask, which turns 0xFF into 0x60 by keeping bits 5 and 6.
    image.setReadBackMasks();
    EXPECT_EQ(image.value(0x4D), 0xFF);
    image.store(0x4D, 0xFF);
    EXPECT_EQ(image.value(0x4D), 0x60);

    image.setStartupMasks();
    EXPECT_EQ(image.mask(0x4D), 0xFF);
}

TEST(RegisterImage, UnmaskedStoreKeepsEveryBit)
{
    RegisterImage image;
    image.storeUnmasked(0x55, 0xFF);
    image.storeUnmasked(0x60, 0x1FF);
    EXPECT_EQ(image.value(0x55), 0xFF);
    EXPECT_EQ(image.value(0x60), 0xFF);
}

TEST(RegisterImage, RegistersOutsideAreNeverStored)
{
    EXPECT_FALSE(RegisterImage::contains(0x3F));
    EXPECT_TRUE(RegisterImage::contains(0x40));
    EXPECT_TRUE(RegisterImage::contains(0x7E));
    EXPECT_FALSE(RegisterImage::contains(0x7F));
    EXPECT_FALSE(RegisterImage::contains(-1));

    RegisterImage image;
    // INT32_MIN and INT32_MAX check that the range test cannot wrap around; the loop after it
    // confirms these stores touched no register inside the range.
    for (int32_t reg : {0x3F, 0x7F, 0x140, -1, INT32_MIN, INT32_MAX}) {
        image.store(reg, 0xFF);
        image.storeUnmasked(reg, 0xFF);
        EXPECT_EQ(image.value(reg), 0);
    }
    for (int32_t reg = RegisterImage::first; reg <= RegisterImage::last; ++reg)
        EXPECT_EQ(image.value(reg), 0) << reg;
}

TEST(HistoryLine, PrintsBothNumbersWhole)
{
    EXPECT_EQ(historyLine(0x49, 0xFF), "0x49, 0xFF");
    EXPECT_EQ(historyLine(0x40, 5), "0x40, 0x05");
    EXPECT_EQ(historyLine(0x49, 0x1FF), "0x49, 0x1FF");
    // The value prints in full with at least two hex digits, so -2 taken as unsigned gives eight
    // digits.
    EXPECT_EQ(historyLine(0x49, static_cast<uint32_t>(-2)), "0x49, 0xFFFFFFFE");
    EXPECT_EQ(historyLine(-1, 0), "0xFFFFFFFF, 0x00");
    EXPECT_EQ(historyLine(0x1D, 0xa), "0x1D, 0x0A");
}

TEST(CommunicationErrors, StatusInAtLeastFourDigits)
{
    EXPECT_EQ(writeErrorText(2), "Communication error: WRERR0002");
    EXPECT_EQ(receiverWriteErrorText(3), "Communication error: WRERR0003C");
    EXPECT_EQ(readErrorText(4), "Communication error: RDERR0004");
    // The status is padded to four hex digits but never cut, so 0x1ABCD keeps all five.
    EXPECT_EQ(writeErrorText(0x1ABCD), "Communication error: WRERR1ABCD");
}
