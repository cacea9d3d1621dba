// The number forms of typed and scripted numbers, against a plain 64-bit reading of the
// whole-number form and against each other.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/numbers.h"

namespace {

// Prints which property failed together with the input text, then aborts so that the fuzzer keeps
// the input as a crash.
void check(bool ok, const char* what, std::string_view text)
{
    if (!ok) {
        std::fprintf(stderr, "numbers: %s for \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
        std::abort();
    }
}

bool isDec(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDec(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The whole-number form read another way: the digits taken in 64 bits, then the limits.
std::optional<std::int32_t> referenceInteger(std::string_view t)
{
    // Only spaces are skipped here, not tabs, and empty or all-space text gives no number.
    const std::size_t start = t.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    t.remove_prefix(start);
    bool negative = false;
    // t cannot be empty here, because start found a character that is not a space.
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    // A hexadecimal prefix comes after any sign, so "-$FF" and "+x10" are both read in base 16.
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (t.starts_with(prefix)) {
            base = 16;
            t.remove_prefix(prefix.size());
            break;
        }
    }
    // A sign or prefix with no digits after it is refused.
    if (t.empty())
        return std::nullopt;
    for (char c : t)
        if (!(base == 16 ? isHex(c) : isDec(c)))
            return std::nullopt;
    // Leading zeros are dropped but one is kept when the digits are all zeros ("000" becomes "0",
    // "0007" becomes "7"), so the length test counts significant digits.
    const std::size_t nonZero = t.find_first_not_of('0');
    t.remove_prefix(nonZero == std::string_view::npos ? t.size() - 1 : nonZero);
    // Seventeen or more significant digits lie beyond both limits, and sixteen always fit in 64
    // bits, so from_chars cannot overflow.
    if (t.size() > 16)
        return std::nullopt;
    std::uint64_t m = 0;
    std::from_chars(t.data(), t.data() + t.size(), m, base);
    // Hexadecimal takes any 32-bit pattern and wraps: "0xFFFFFFFF" gives -1, and "-0x1" gives 0u -
    // 1, which is also -1.
    if (base == 16) {
        if (m > 0xFFFFFFFFu)
            return std::nullopt;
        std::uint32_t bits = static_cast<std::uint32_t>(m);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    // Decimal keeps to the int32 range, where the negative side holds one more: "-2147483648"
    // passes and "2147483648" is refused.
    if (m > (negative ? 2147483648u : 2147483647u))
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto whole = vexo::parseInteger(text);
    check(whole == referenceInteger(text), "parseInteger differs from the reference", text);
    if (whole) {
        // The round trips go through the unsigned bits, so -1 is written as FFFFFFFF and must read
        // back as -1 through the hexadecimal wrap.
        const std::string dec = std::to_string(*whole);
        const std::string hex = vexo::toHex(static_cast<std::uint32_t>(*whole), 1);
        check(vexo::parseInteger(dec) == whole, "decimal text does not read back", text);
        check(vexo::parseInteger("0x" + hex) == whole, "0x text does not read back", text);
        check(vexo::parseInteger("$" + vexo::toHex(static_cast<std::uint32_t>(*whole), 8)) == whole,
              "$ text does not read back", text);
    }

    const auto fraction = vexo::parseDecimal(text);
    if (fraction) {
        check(std::isfinite(*fraction), "a decimal that is not finite", text);
        check(text.find_first_not_of(" +-.0123456789eE") == std::string_view::npos,
              "a decimal with a character outside the form", text);
    }
    // A whole number without a hexadecimal prefix is a decimal fraction too.
    if (whole && text.find_first_of("$xX") == std::string_view::npos)
        check(fraction && *fraction == static_cast<long double>(*whole), "decimal disagrees with integer", text);
    // An unsigned decimal gets a minus sign in front of its first non-space, and must then read as
    // the exact negation: "  1.5" becomes "-1.5".
    if (fraction) {
        const std::size_t s = text.find_first_not_of(' ');
        if (text[s] != '+' && text[s] != '-') {
            const auto negated = vexo::parseDecimal("-" + std::string(text.substr(s)));
            check(negated && *negated == -*fraction, "a minus sign does not negate", text);
        }
    }
    return 0;
}
