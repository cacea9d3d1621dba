/*
 * Reads script bytes in three stages. splitScriptLines cuts the lines, splitScriptFields splits
 * one line into fields, and parseScriptLine reads those fields as a sleep or a register record.
 * Any other line yields an error line carrying one of the three header texts.
 */
#include "core/script.h"

#include <algorithm>

#include "core/numbers.h"

namespace vexo {

namespace {

// The system code page is a single-byte one here, so every byte is one
// character and no byte of a multi-byte character can pass for a separator.
bool isBlank(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Tab, CR, LF and space all fall in 1-32; byte 0 never reaches here because the text is cut at
    // it first.
    return u >= 1 && u <= 32;
}

bool equalsSleep(std::string_view field)
{
    // Only A-Z are folded, so "SLEEP" matches while "sleeps" and any non-ASCII byte do not.
    constexpr std::string_view sleep = "sleep";
    if (field.size() != sleep.size())
        return false;
    for (std::size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != sleep[i])
            return false;
    }
    return true;
}

ScriptLine errorLine(std::string_view text)
{
    ScriptLine line;
    line.kind = ScriptLine::Kind::error;
    line.error = text;
    return line;
}

} // namespace

std::vector<std::string> splitScriptLines(std::string_view bytes)
{
    // find gives npos when no zero byte exists, and min turns that into the full size.
    const std::size_t end = std::min(bytes.find('\0'), bytes.size());
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < end) {
        const std::size_t start = pos;
        while (pos < end && bytes[pos] != '\r' && bytes[pos] != '\n')
            ++pos;
        lines.emplace_back(bytes.substr(start, pos - start));
        // CR then LF is one break, but LF then CR is two. For example, "a\n\rb" gives "a", "" and
        // "b". A break at the end leaves pos at end, so no empty line follows.
        if (pos < end && bytes[pos] == '\r')
            ++pos;
        if (pos < end && bytes[pos] == '\n')
            ++pos;
    }
    return lines;
}

std::vector<std::string> splitScriptFields(std::string_view line)
{
    // A zero byte ends the text, as it does in the file.
    line = line.substr(0, std::min(line.find('\0'), line.size()));
    std::vector<std::string> fields;
    std::size_t p = 0;
    const std::size_t n = line.size();
    while (p < n && isBlank(line[p]))
        ++p;
    while (p < n) {
        std::string field;
        if (line[p] == '"') {
            // Runs to the next double quote that is not doubled; a doubled
            // one stands for itself; an unclosed field takes the rest.
            ++p;
            while (p < n) {
                if (line[p] == '"') {
                    if (p + 1 < n && line[p + 1] == '"') {
                        field += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += line[p++];
            }
        } else {
            const std::size_t start = p;
            while (p < n && !isBlank(line[p]) && line[p] != ',')
                ++p;
            // A quoted field ends at its closing quote. Text right after it starts a new field, so
            // "\"a\"b" gives "a" and "b".
            field.assign(line.substr(start, p - start));
        }
        fields.push_back(std::move(field));

        while (p < n && isBlank(line[p]))
            ++p;
        if (p < n && line[p] == ',') {
            // "1," gives "1" and "", but "1, " gives only "1" because the blanks are skipped and
            // the loop ends. "1,,2" gets its empty middle field from the unquoted branch.
            if (p + 1 == n)
                fields.emplace_back();
            ++p;
            while (p < n && isBlank(line[p]))
                ++p;
        }
    }
    return fields;
}

ScriptLine parseScriptLine(std::string_view text)
{
    const std::vector<std::string> fields = splitScriptFields(text);

    if (!fields.empty() && equalsSleep(fields[0])) {
        // A missing second field is an invalid time, like a negative one. Hexadecimal is accepted,
        // so "sleep,$10" waits 16 ms.
        const auto ms = fields.size() > 1 ? parseInteger(fields[1]) : std::nullopt;
        if (!ms || *ms < 0)
            return errorLine(invalidSleepTimeText);
        ScriptLine line;
        line.kind = ScriptLine::Kind::sleep;
        line.sleepMs = *ms;
        return line;
    }

    // An empty line also lands here, since it has no fields.
    if (fields.size() < 2)
        return errorLine(invalidRecordText);
    const auto reg = parseInteger(fields[0]);
    if (!reg)
        return errorLine(invalidRecordText);
    const auto value = parseInteger(fields[1]);
    if (!value)
        return errorLine(invalidRecordText);
    // The range is checked only after both conversions, so "abc,300" is an invalid record while
    // "0x40,300" is invalid register data. The register itself is never range-checked.
    if (*value < 0 || *value > 255)
        return errorLine(invalidRegisterDataText);

    ScriptLine line;
    line.kind = ScriptLine::Kind::record;
    line.reg = *reg;
    line.value = static_cast<uint8_t>(*value);
    return line;
}

} // namespace vexo
