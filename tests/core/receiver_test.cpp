/*
 * Checks how the receiver menu maps onto two 16-bit words, clock and format. Each menu item names
 * a field and a tag. Picking it replaces that field in its word and returns the whole word, so
 * successive picks on one ReceiverWords build on each other.
 */
#include "core/receiver.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

const ReceiverMenuItem& item(std::string_view caption)
{
    for (const auto& i : receiverMenuItems)
        if (i.caption == caption)
            return i;
    // Failing the test while still returning a real item lets the caller go on without a dangling
    // reference.
    ADD_FAILURE() << "no item " << caption;
    return receiverMenuItems[0];
}

uint16_t pick(ReceiverWords& words, std::string_view caption)
{
    const ReceiverMenuItem& i = item(caption);
    return words.pick(*i.field, i.tag);
}

} // namespace

TEST(Receiver, ClockWordPicks)
{
    ReceiverWords words;
    // Picks build on the default clock word 0x1000. 384fs adds 0x20 and 1/2 adds 0x80. No X'tal
    // replaces the crystal field with 0x8000, and 11.2896MHz clears it, leaving 0x00A0. The format
    // word stays 0x0002.
    EXPECT_EQ(pick(words, "384fs"), 0x1020);
    EXPECT_EQ(pick(words, "1/2"), 0x10A0);
    EXPECT_EQ(pick(words, "No X'tal"), 0x80A0);
    EXPECT_EQ(pick(words, "11.2896MHz"), 0x00A0);
    EXPECT_EQ(words.clock, 0x00A0);
    EXPECT_EQ(words.format, 0x0002);
}

TEST(Receiver, FormatWordPicksKeepBitOne)
{
    ReceiverWords words;
    // Bit 1 of the default format word survives every format pick, and the clock word is
    // untouched.
    EXPECT_EQ(pick(words, "IIS"), 0x0102);
    EXPECT_EQ(pick(words, "Right-Justified"), 0x0402);
    EXPECT_EQ(pick(words, "Left-Justified"), 0x0002);
    EXPECT_EQ(words.clock, 0x1000);
}

TEST(Receiver, SharedXinCodesSendTheSameWord)
{
    ReceiverWords words;
    // Captions that share a code write the same word, so the word alone cannot tell them apart.
    EXPECT_EQ(pick(words, "22.5792MHz"), 0x1000);
    EXPECT_EQ(pick(words, "12.288MHz"), 0x1000);
    for (const char* caption : {"16.9344MHz", "24.576MHz", "33.8688MHz"})
        EXPECT_EQ(pick(words, caption), 0x2000) << caption;
}

TEST(Receiver, FieldValueOfEveryItem)
{
    const struct {
        const char* caption;
        uint16_t value;
    } cases[] = {
        {"256fs", 0x0000},      {"384fs", 0x0020},      {"512fs", 0x0040},       {"512fs/2", 0x0060},
        {"11.2896MHz", 0x0000}, {"12.288MHz", 0x1000},  {"16.9344MHz", 0x2000},  {"22.5792MHz", 0x1000},
        {"24.576MHz", 0x2000},  {"33.8688MHz", 0x2000}, {"No X'tal", 0x8000},    {"1/1", 0x0000},
        {"1/2", 0x0080},        {"Left-Justified", 0x0000}, {"IIS", 0x0100},     {"Right-Justified", 0x0400},
    };
    for (const auto& c : cases) {
        const ReceiverMenuItem& i = item(c.caption);
        // From a zero word the result is the item's field value alone. Clock fields live at
        // address 0xE8, and format fields at 0xE9.
        EXPECT_EQ(updatedReceiverWord(0, *i.field, i.tag), c.value) << c.caption;
        EXPECT_EQ(i.field->address, i.field->word == ReceiverWordId::clock ? 0xE8 : 0xE9);
    }
}

// The items checked at start are the ones the default words hold.
TEST(Receiver, DefaultsAgreeWithTheStartingChecks)
{
    const ReceiverWords defaults;
    for (const auto& i : receiverMenuItems) {
        if (!i.checkedAtStart)
            continue;
        ReceiverWords words;
        // Picking a start item on fresh words must return the default word unchanged.
        EXPECT_EQ(words.pick(*i.field, i.tag), i.field->word == ReceiverWordId::clock ? defaults.clock : defaults.format)
            << i.caption;
    }
}
