/*
 * Converts edit texts to numbers and builds the messages shown when a conversion fails, plus
 * upper-case hex formatting. parseInteger skips leading spaces and takes a sign, an optional hex
 * prefix ($, x, X or 0x) and digits, within 32 bits. parseDecimal trims spaces at both ends and
 * checks the whole form by hand. Only then does it convert with strtold_l in the C locale,
 * rejecting an infinite result. Both return an empty optional rather than throwing.
 */
#include "core/numbers.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace vexo {

namespace {

// Only the ASCII characters 0 to 9 count as digits.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The window toolkit may switch the process locale; the conversion must
// always read "." as the separator.
locale_t cLocale()
{
    // Created on the first call and then reused.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t{});
    return loc;
}

} // namespace

std::optional<int32_t> parseInteger(std::string_view text)
{
    std::size_t i = 0;
    // Only leading spaces are skipped, so "12 " fails the digit test.
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    bool hex = false;
    // "$1F", "x1F" and "0x1F" all read as hex; a lone "0" falls through to decimal.
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A sign or prefix with nothing after it ("-", "0x") is rejected.
    if (i == text.size())
        return std::nullopt;

    // Work in unsigned 32-bit: the sign applies to the bit pattern, so
    // "-0x80000000" wraps to itself as it does in the class library.
    uint32_t magnitude = 0;
    if (hex) {
        for (; i < text.size(); ++i) {
            const int d = hexDigitValue(text[i]);
            // Up to eight hex digits are read with no signed limit, so "FFFFFFFF" gives -1.
            if (d < 0 || magnitude > 0x0FFFFFFFu)
                return std::nullopt;
            magnitude = magnitude << 4 | static_cast<uint32_t>(d);
        }
    } else {
        // "2147483648" is rejected, while "-2147483648" is accepted.
        const uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
        for (; i < text.size(); ++i) {
            if (!isDigit(text[i]))
                return std::nullopt;
            const uint32_t d = static_cast<uint32_t>(text[i] - '0');
            // This is magnitude * 10 + d ≤ limit, tested without overflowing. At 214748364 with
            // limit 2147483647, d = 7 passes and d = 8 fails.
            if (magnitude > (limit - d) / 10)
                return std::nullopt;
            magnitude = magnitude * 10 + d;
        }
    }
    if (negative)
        magnitude = 0u - magnitude;
    return static_cast<int32_t>(magnitude);
}

std::optional<long double> parseDecimal(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size() && text[begin] == ' ')
        ++begin;
    std::size_t end = text.size();
    while (end > begin && text[end - 1] == ' ')
        --end;
    const std::string_view body = text.substr(begin, end - begin);

    // Check the whole form first, so that strtold sees only text it reads to
    // the end (no "inf", "nan" or hexadecimal floats).
    std::size_t i = 0;
    if (i < body.size() && (body[i] == '+' || body[i] == '-'))
        ++i;
    // Digits on either side of the point count, so ".5" and "5." pass but "." does not.
    std::size_t digits = 0;
    while (i < body.size() && isDigit(body[i])) {
        ++i;
        ++digits;
    }
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && isDigit(body[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-'))
            ++i;
        const std::size_t expStart = i;
        while (i < body.size() && isDigit(body[i]))
            ++i;
        // An exponent needs digits: "1e" and "1e+" are rejected.
        if (i == expStart)
            return std::nullopt;
    }
    if (i != body.size())
        return std::nullopt;

    // strtold_l needs a terminated string, which a string_view slice does not give.
    const std::string copy(body);
    char* stop = nullptr;
    const long double value = strtold_l(copy.c_str(), &stop, cLocale());
    // An overflowing value such as "1e99999" comes back infinite and is rejected; an underflow is
    // accepted.
    if (stop != copy.c_str() + copy.size() || std::isinf(value))
        return std::nullopt;
    return value;
}

namespace {

// Appended rather than joined with operator+: GCC 12 at -O3 reports a false -Wrestrict
// overlap inside the inlined "'" + std::string(...) concatenation.
std::string quotedWithTail(std::string_view text, std::string_view tail)
{
    std::string out;
    // The two extra characters are the quotes.
    out.reserve(text.size() + tail.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    out += tail;
    return out;
}

} // namespace

std::string integerConversionError(std::string_view text)
{
    // "abc" gives "'abc' is not a valid integer value".
    return quotedWithTail(text, " is not a valid integer value");
}

std::string floatConversionError(std::string_view text)
{
    return quotedWithTail(text, " is not a valid floating point value");
}

std::string toHex(uint32_t value, int minDigits)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // The do-while writes "0" for zero. Padding only adds digits and never cuts: toHex(0xA, 2)
    // gives "0A", and toHex(0x1234, 2) gives "1234".
    do {
        out.insert(out.begin(), digits[value & 0xFu]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<int>(out.size()) < minDigits)
        out.insert(0, static_cast<std::size_t>(minDigits) - out.size(), '0');
    return out;
}

} // namespace vexo
