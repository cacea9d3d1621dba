/*
 * Checks the library version gate and its dotted text form. The gate accepts 0x1600 and every
 * larger int32 value, and rejects zero and all negatives. The text prints one decimal field per
 * hex digit, and the top field takes everything above the low three digits.
 */
#include "core/library_version.h"

#include <gtest/gtest.h>

#include <climits>

using namespace vexo;

TEST(LibraryVersion, OnlyTheCurrentVersionAndLaterAreAccepted)
{
    EXPECT_FALSE(libraryVersionAccepted(0x15FF));
    EXPECT_TRUE(libraryVersionAccepted(0x1600));
    EXPECT_TRUE(libraryVersionAccepted(0x1601));
    EXPECT_TRUE(libraryVersionAccepted(INT32_MAX));
    EXPECT_FALSE(libraryVersionAccepted(0));
    EXPECT_FALSE(libraryVersionAccepted(-1));
    EXPECT_FALSE(libraryVersionAccepted(INT32_MIN));
}

TEST(LibraryVersion, FourFieldsInDecimal)
{
    const struct {
        int32_t version;
        const char* text;
    } cases[] = {
        {0x1600, "1.6.0.0"},
        {0x15FF, "1.5.15.15"},
        {0xFFFF, "15.15.15.15"},
        {0, "0.0.0.0"},
        {0x10000, "16.0.0.0"},
        {-1, "0.0.0.-1"},
        {-0x1600, "-1.-6.0.0"},
    };
    // Signs carry into the fields as truncating signed division and remainder would give them: -1
    // gives 0.0.0.-1, and -0x1600 gives -1.-6.0.0.
    for (const auto& c : cases)
        EXPECT_EQ(libraryVersionText(c.version), c.text) << c.version;
}
