/*
 * Checks the tables that tie each check box, combo box, track bar and radio group to a register
 * field, and the pure functions built on them. It covers the hint text, how a value is built from
 * the register's current byte, and how a refresh reads a control's state back out. The round-trip
 * test checks, for three background bytes, that every code written reads back unchanged and that
 * bits outside the field are kept. The last test shows that handlers start from RegisterImage
 * values, so mask behaviour there reaches what is sent.
 */
#include "core/bindings.h"

#include <gtest/gtest.h>

#include "core/register_image.h"

using namespace vexo;

namespace {

// Finds a row by comparing the named member with `control`. If nothing matches it records a
// failure and returns the first row, so the table must not be empty.
template <typename Rows, typename Name>
const auto& row(const Rows& rows, Name name, std::string_view control)
{
    for (const auto& r : rows)
        if (r.*name == control)
            return r;
    ADD_FAILURE() << "no row " << control;
    return rows[0];
}

const CheckBinding& check(std::string_view name) { return row(checkBindings, &CheckBinding::checkBox, name); }
const ComboBinding& combo(std::string_view name) { return row(comboBindings, &ComboBinding::comboBox, name); }
const RadioBinding& radio(std::string_view name) { return row(radioBindings, &RadioBinding::radioGroup, name); }

} // namespace

TEST(Bindings, RowsStandWhereTheirTagsSay)
{
    // The row indexes are fixed, so the tests that pick rows by number depend on this order.
    EXPECT_EQ(checkBindings[16].checkBox, "cPBIS");
    EXPECT_EQ(checkBindings[42].checkBox, "cLPAE");
    EXPECT_EQ(checkBindings[47].checkBox, "cHPCC");
    EXPECT_EQ(comboBindings[3].comboBox, "cbDEM");
    EXPECT_EQ(comboBindings[23].comboBox, "cbMSR");
    EXPECT_EQ(comboBindings[37].comboBox, "cbBitLen");
    EXPECT_EQ(trackBindings[8].trackBar, "BassTrack");
    EXPECT_EQ(radioBindings[1].radioGroup, "rgSDAS");
}

TEST(Bindings, Hints)
{
    // The hint names the register in hex with an H suffix and the bit, or bit range from high to
    // low.
    EXPECT_EQ(bindingHint(check("cPBIS")), "Reg#49H, Bit7");
    EXPECT_EQ(bindingHint(combo("cbDEM")), "Reg#46H, Bit7-6");
    EXPECT_EQ(bindingHint(combo("cbHPS")), "Reg#4AH, Bit3-2");
    EXPECT_EQ(bindingHint(combo("cbOVER")), "Reg#46H, Bit0");
    EXPECT_EQ(bindingHint(combo("cbNPR")), "Reg#55H, Bit5-0");
    EXPECT_EQ(bindingHint(trackBindings[0]), "Reg#40H, Bit5-0");
    EXPECT_EQ(bindingHint(trackBindings[8]), "Reg#5CH, Bit4-0");
    EXPECT_EQ(bindingHint(radio("rgSDAS")), "Reg#5FH, Bit7");
}

TEST(Bindings, CheckBoxSetsOrClearsItsBit)
{
    // Setting bit 7 of 0x00 gives 0x80, clearing it in 0xFF gives 0x7F, and setting an already-set
    // bit changes nothing.
    EXPECT_EQ(checkValue(0x00, check("cPBIS"), true), 0x80);
    EXPECT_EQ(checkValue(0xFF, check("cPBIS"), false), 0x7F);
    EXPECT_EQ(checkValue(0x80, check("cPBIS"), true), 0x80);
}

TEST(Bindings, ComboKeepMaskIsTheComplementOfEveryField)
{
    EXPECT_EQ(comboKeepMask(combo("cbDEM")), 0x3F);
    EXPECT_EQ(comboKeepMask(combo("cbMSR")), 0x8F);
    EXPECT_EQ(comboKeepMask(combo("cbNPR")), 0xC0);
    EXPECT_EQ(comboKeepMask(combo("cbOVER")), 0xFE);
    for (const auto& r : comboBindings) {
        // For cbDEM, width 2 and shift 6: ((1 << 2) - 1) << 6 is 0xC0, and its complement 0x3F
        // matches the check above.
        const unsigned field = ((1u << r.width) - 1) << r.shift;
        EXPECT_EQ(comboKeepMask(r), static_cast<uint8_t>(~field)) << r.comboBox;
    }
}

TEST(Bindings, ComboAndRadioValues)
{
    // cbDEM code 3 fills bits 7-6: 0x15 | 0xC0 = 0xD5. cbMSR's field is the 0x70 bits kept out of
    // 0x8F, so code 5 gives 0x50, and code 0 on 0xFF gives 0x8F. rgSDAS item 1 sets bit 7: 0x4A
    // becomes 0xCA.
    EXPECT_EQ(comboValue(0x15, combo("cbDEM"), 3), 0xD5u);
    EXPECT_EQ(comboValue(0x00, combo("cbMSR"), 5), 0x50u);
    EXPECT_EQ(comboValue(0xFF, combo("cbMSR"), 0), 0x8Fu);
    EXPECT_EQ(radioValue(0x4A, radio("rgSDAS"), 1), 0xCAu);
    EXPECT_EQ(radioValue(0xCA, radio("rgSDAS"), 0), 0x4Au);
}

// What a handler writes, the refresh reads back as the same control state,
// whatever the other bits of the register hold.
TEST(Bindings, RefreshReadsBackWhatHandlersWrite)
{
    for (uint8_t background : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0xA5}}) {
        for (const auto& r : comboBindings)
            for (int32_t code = 0; code < (1 << r.width); ++code) {
                const auto v = static_cast<uint8_t>(comboValue(background, r, code));
                EXPECT_EQ(comboCode(v, r), code) << r.comboBox;
                EXPECT_EQ(v & comboKeepMask(r), background & comboKeepMask(r)) << r.comboBox;
            }
        for (const auto& r : checkBindings)
            for (bool on : {false, true})
                EXPECT_EQ(checkState(checkValue(background, r, on), r), on) << r.checkBox;
        for (const auto& r : radioBindings)
            for (int32_t item : {0, 1})
                EXPECT_EQ(radioItem(static_cast<uint8_t>(radioValue(background, r, item)), r), item);
    }
}

TEST(Bindings, CodeWithoutItemIsStillReported)
{
    const ComboBinding& sps = combo("cbSPS");
    // 0x0C decodes as code 3 although cbSPS lists only 3 items; the code is returned, not
    // rejected.
    EXPECT_EQ(comboCode(0x0C, sps), 3);
    EXPECT_EQ(sps.items, 3);
}

// Handlers build on the image, so a second box of a register carries the
// first one's bit, and bits the masks keep out of the image are sent as 0.
TEST(Bindings, HandlersBuildOnTheImage)
{
    RegisterImage image;
    image.store(0x48, checkValue(image.value(0x48), check("cPMXL"), true));
    // The image already holds cPMXL's bit, so setting cPMXR gives both, 0x03.
    EXPECT_EQ(checkValue(image.value(0x48), check("cPMXR"), true), 0x03);

    image.store(0x55, 0xFF);
    // The image keeps bit 7 of 0x55 out of 0xFF, so code 5 with the kept bit 6 gives 0x40 | 0x05 =
    // 0x45.
    EXPECT_EQ(comboValue(image.value(0x55), combo("cbNPR"), 5), 0x45u);
    image.store(0x60, 0xFF);
    EXPECT_EQ(comboValue(image.value(0x60), combo("cbMXEN"), 1) & 0x30u, 0u);
    EXPECT_EQ(checkValue(image.value(0x60), check("cNEN1"), true) & 0x30u, 0u);
}
