/*
 * Tests the register-script reader in its three stages: splitScriptLines cuts file bytes into
 * lines, splitScriptFields cuts a line into fields, and parseScriptLine turns a line into a sleep,
 * a register record or an error carrying the message the user sees. Each table pairs an input with
 * its exact expected result.
 */
#include "core/script.h"

#include <gtest/gtest.h>

using namespace vexo;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

// CR, LF and CRLF each end a line, so LF followed by CR makes two breaks. A final break adds no
// empty line, a NUL ends the text, and a byte-order mark and trailing blanks stay in the line.
TEST(ScriptLines, LineBreaks)
{
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\rb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\n", {"a", ""}},
        {"a\n\n", {"a", ""}},
        {"\n", {""}},
        {"a\0b\nc"s, {"a"}},
        {"a\n\0b"s, {"a"}},
        {"\xEF\xBB\xBF" "0x49, 0xFF\r\n", {"\xEF\xBB\xBF" "0x49, 0xFF"}},
        {" a \t\r\n", {" a \t"}},
    };
    // PrintToString shows NULs and control bytes escaped, which streaming the raw string would
    // not.
    for (const auto& c : cases)
        EXPECT_EQ(splitScriptLines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
}

// Commas, blanks and control bytes all separate fields, and blanks around a comma count as one
// separator. A trailing comma gives an empty last field unless blanks follow it. Quotes group text
// and a doubled quote gives one quote. An unclosed quote runs to the end of the line, and a quote
// inside a bare field is kept. Bytes from 0x7F up are field content.
TEST(ScriptFields, SeparatorsBlanksAndQuotes)
{
    const struct {
        std::string line;
        Lines fields;
    } cases[] = {
        {"0x49, 0xFF", {"0x49", "0xFF"}},
        {"0x49,0xFF", {"0x49", "0xFF"}},
        {"0x49 0xFF", {"0x49", "0xFF"}},
        {" \t0x49 , \t0xFF\t ", {"0x49", "0xFF"}},
        {"\x01" "0x49\x1F" "0xFF", {"0x49", "0xFF"}},
        {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}},
        {"a, ,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"a, ", {"a"}},
        {"", {}},
        {" \t ", {}},
        {"\"0x49\",\"0xFF\"", {"0x49", "0xFF"}},
        {"\"0x49 \", 0xFF", {"0x49 ", "0xFF"}},
        {"\"a,b\"", {"a,b"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"\"", {""}},
        {"\"a b\"c", {"a b", "c"}},
        {"\"abc", {"abc"}},
        {"\"ab\"\"c", {"ab\"c"}},
        {"a\"b", {"a\"b"}},
        {"\xE4\xA0,\x7F", {"\xE4\xA0", "\x7F"}},
        {"a\0b"s, {"a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitScriptFields(c.line), c.fields) << testing::PrintToString(c.line);
}

// The keyword matches in any case, the time may be hexadecimal with $, and fields after the time
// are ignored. The time must fit a non-negative int32_t, so -1 and 0xFFFFFFFF fail, as does
// trailing text such as "ms".
TEST(ScriptLine, SleepLines)
{
    const struct {
        const char* line;
        int32_t ms;
    } good[] = {
        {"SLEEP, 20", 20}, {"Sleep 20", 20}, {"sleep,20", 20}, {"sLeEp, $14, extra", 20},
        {"sleep, 0", 0},   {"sleep, 2147483647", 2147483647},
    };
    for (const auto& c : good) {
        const ScriptLine line = parseScriptLine(c.line);
        ASSERT_EQ(line.kind, ScriptLine::Kind::sleep) << c.line;
        EXPECT_EQ(line.sleepMs, c.ms) << c.line;
    }
    for (const char* text : {"sleep", "sleep,", "sleep, abc", "sleep, -1", "sleep, 0xFFFFFFFF", "sleep, 20ms"}) {
        const ScriptLine line = parseScriptLine(text);
        EXPECT_EQ(line.kind, ScriptLine::Kind::error) << text;
        EXPECT_EQ(line.error, "Invalid sleep time.") << text;
    }
}

// The register may be any int32_t, even 0x100 or -1, while the value must fit in a byte. Numbers
// may be 0x or $ hex or decimal, and extra fields are ignored.
TEST(ScriptLine, RecordLines)
{
    const struct {
        const char* line;
        int32_t reg;
        uint8_t value;
    } good[] = {
        {"0x49, 0xFF", 0x49, 0xFF},       {"0x49, 0xFF, note", 0x49, 0xFF}, {"$49 255", 0x49, 0xFF},
        {"73,255", 0x49, 0xFF},           {"0x40, 0", 0x40, 0},             {"\"0x49\", \"0xFF\"", 0x49, 0xFF},
        {"0x100, 0x01", 0x100, 0x01},     {"-1, 5", -1, 5},                 {"0x7E,0x7e", 0x7E, 0x7E},
    };
    for (const auto& c : good) {
        const ScriptLine line = parseScriptLine(c.line);
        ASSERT_EQ(line.kind, ScriptLine::Kind::record) << c.line;
        EXPECT_EQ(line.reg, c.reg) << c.line;
        EXPECT_EQ(line.value, c.value) << c.line;
    }
}

// A line that is not two numbers, such as a header, a field with a byte-order mark or a quoted
// number with a blank, gives the record error. Only a value that converts but lies outside 0 to
// 255 gives the data error.
TEST(ScriptLine, RecordErrors)
{
    const struct {
        std::string line;
        const char* error;
    } cases[] = {
        {"0x49", "Invalid record was found on the Register setting file."},
        {"", "Invalid record was found on the Register setting file."},
        {" \t", "Invalid record was found on the Register setting file."},
        {"Register,Value", "Invalid record was found on the Register setting file."},
        {"\xEF\xBB\xBF" "0x49, 0xFF", "Invalid record was found on the Register setting file."},
        {"\"0x49 \", 0xFF", "Invalid record was found on the Register setting file."},
        {"sleepy, 5", "Invalid record was found on the Register setting file."},
        {",0xFF", "Invalid record was found on the Register setting file."},
        // Both numbers convert before the value is checked.
        {"abc, 0x100", "Invalid record was found on the Register setting file."},
        {"0x49, abc", "Invalid record was found on the Register setting file."},
        {"0x49, 0x100", "Invalid register data!"},
        {"0x49, 256", "Invalid register data!"},
        {"0x49, -1", "Invalid register data!"},
    };
    for (const auto& c : cases) {
        const ScriptLine line = parseScriptLine(c.line);
        EXPECT_EQ(line.kind, ScriptLine::Kind::error) << c.line;
        EXPECT_EQ(line.error, c.error) << c.line;
    }
}
