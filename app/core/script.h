#pragma once

// Register scripts: the bytes of a script file split into lines, a line
// split into fields, and a line's meaning (a sleep, a register record, or
// the error that stops the script). Snapshots and saved histories are
// scripts too.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexo {

// CR, LF and CR LF each end a line (LF CR is two breaks); a break at the
// very end adds no empty line; a zero byte ends the text. Nothing is
// stripped, so a byte-order mark stays at the start of the first line.
std::vector<std::string> splitScriptLines(std::string_view bytes);

// Comma-separated fields, with the double quote as quote character and the
// characters 1-32 as blanks around and between fields (a blank also ends an
// unquoted field). An empty line, or one of blanks only, has no field.
std::vector<std::string> splitScriptFields(std::string_view line);

inline constexpr std::string_view invalidSleepTimeText = "Invalid sleep time.";
inline constexpr std::string_view invalidRecordText = "Invalid record was found on the Register setting file.";
inline constexpr std::string_view invalidRegisterDataText = "Invalid register data!";

struct ScriptLine {
    enum class Kind { sleep, record, error };
    Kind kind = Kind::error;
    int32_t sleepMs = 0;        // sleep: 0..2147483647
    int32_t reg = 0;            // record: any int32; only 0x40-0x7E is stored in the image
    uint8_t value = 0;          // record
    std::string_view error;     // error: one of the three texts above
};

// A sleep line has "sleep" (A-Z folded) as its first field and the time in
// the second; every other line is a register record, whose register is
// converted first, then its value, and only then is the value checked to be
// 0..255. Fields after the second are ignored.
ScriptLine parseScriptLine(std::string_view line);

} // namespace vexo
