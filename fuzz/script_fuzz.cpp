// Script files as the runner meets them: the bytes split into lines, each line split into
// fields and read as a sleep, a register record or the error that stops the script.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/numbers.h"
#include "core/script.h"

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "script: %s\n", what);
        std::abort();
    }
}

bool onlyBlanks(std::string_view line)
{
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 1 || u > 32)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = vexo::splitScriptLines(bytes);

    // With LF breaks only and no zero byte, the lines joined by LF give the text back
    // (less a final break, which adds no line).
    if (bytes.find_first_of(std::string_view("\r\0", 2)) == std::string_view::npos) {
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i)
            joined.append(i ? "\n" : "").append(lines[i]);
        std::string_view expected = bytes;
        if (!expected.empty() && expected.back() == '\n')
            expected.remove_suffix(1);
        check(joined == expected, "lines joined by LF differ from the text");
    }

    for (const auto& line : lines) {
        check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
              "a line holds a break or a zero byte");
        const auto fields = vexo::splitScriptFields(line);
        std::size_t chars = 0;
        for (const auto& f : fields)
            chars += f.size();
        check(chars <= line.size(), "fields hold more characters than the line");
        check(fields.empty() == onlyBlanks(line), "a line has fields exactly when it has a non-blank");

        const auto parsed = vexo::parseScriptLine(line);
        switch (parsed.kind) {
        case vexo::ScriptLine::Kind::sleep:
            check(fields.size() >= 2 && parsed.sleepMs >= 0 &&
                      vexo::parseInteger(fields[1]) == parsed.sleepMs,
                  "sleep time not the second field's number");
            break;
        case vexo::ScriptLine::Kind::record:
            check(fields.size() >= 2 && vexo::parseInteger(fields[0]) == parsed.reg &&
                      vexo::parseInteger(fields[1]) == parsed.value,
                  "record not the first two fields' numbers");
            break;
        case vexo::ScriptLine::Kind::error:
            check(parsed.error == vexo::invalidSleepTimeText || parsed.error == vexo::invalidRecordText ||
                      parsed.error == vexo::invalidRegisterDataText,
                  "unknown error text");
            break;
        }
    }
    return 0;
}
