/*
 * Tests the text helpers used by the windows. exceptionBoxText adds a full stop depending on the
 * message's last byte, and three functions format register hints. withDefaultExtension and
 * openedFileName add an extension to a chosen file name. The last test works in a temporary
 * current folder, so relative names resolve against files it has just made.
 */
#include "core/exception.h"
#include "core/file_name.h"
#include "core/hint.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// The last byte is compared as an unsigned byte: anything above '.', UTF-8 continuation bytes
// included, gets a full stop, and an empty message stays empty.
TEST(ExceptionBoxText, AddsAFullStopWhenTheLastCharacterSortsAfterIt)
{
    const struct {
        std::string message;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},     // '!' sorts before '.'
        {"a-", "a-"},           // '-' is the character just before '.'
        {"a/", "a/."},          // '/' the one just after
        {"ends in blank ", "ends in blank "},
        {"7", "7."},
        {"caf\xC3\xA9", "caf\xC3\xA9."}, // a multi-byte character sorts after '.'
    };
    for (const auto& c : cases)
        EXPECT_EQ(exceptionBoxText(c.message), c.shown) << '"' << c.message << '"';
}

TEST(Hints, NameRegisterAndBits)
{
    // Bits are given high then low, and equal bounds name a single bit. Register numbers print as
    // upper-case hex followed by H.
    EXPECT_EQ(fieldHint(0x49, 7, 7), "Reg#49H, Bit7");
    EXPECT_EQ(fieldHint(0x4A, 3, 2), "Reg#4AH, Bit3-2");
    EXPECT_EQ(fieldHint(0x7D, 6, 0), "Reg#7DH, Bit6-0");
    EXPECT_EQ(fieldHint(0x5C, 4, 0), "Reg#5CH, Bit4-0");
    EXPECT_EQ(registerHint(0x4D), "Reg#4DH");
    EXPECT_EQ(registerPairHint(0x6B, 0x6C), "Reg#6BH-6CH");
}

// Only the last path component is checked for a dot, and an empty name stays empty rather than
// becoming the bare extension.
TEST(DefaultExtension, IsAddedOnlyToANameWithoutOne)
{
    const struct {
        std::string typed;
        std::string result;
    } cases[] = {
        {"/tmp/regs", "/tmp/regs.csv"},
        {"/tmp/regs.txt", "/tmp/regs.txt"},
        {"/tmp/regs.csv", "/tmp/regs.csv"},
        {"/tmp/old.d/regs", "/tmp/old.d/regs.csv"}, // a dot in a folder name is no extension
        {"regs", "regs.csv"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withDefaultExtension(c.typed, "csv"), c.result) << c.typed;
}

// openedFileName keeps the name as given when it names an existing regular file, relative or not;
// otherwise it adds the extension as withDefaultExtension does.
TEST(DefaultExtension, OpeningKeepsANameThatNamesAFile)
{
    testsupport::TempFolder folder;
    const std::string dir = folder.path().string();
    std::ofstream(folder.path() / "notes") << "0x49, 0xFF\r\n";
    std::filesystem::create_directory(folder.path() / "scripts");
    const testsupport::CurrentFolder current(folder.path());
    const struct {
        std::string chosen;
        std::string result;
    } cases[] = {
        {dir + "/notes", dir + "/notes"},
        {"notes", "notes"}, // relative to the current folder, as the script runner reads it
        {dir + "/missing", dir + "/missing.csv"},
        {"missing", "missing.csv"},
        {dir + "/scripts", dir + "/scripts.csv"}, // a folder is no file to open
        {dir + "/old.txt", dir + "/old.txt"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openedFileName(c.chosen, "csv"), c.result) << c.chosen;
}
