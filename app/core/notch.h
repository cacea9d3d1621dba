#pragma once

// The notch filter calculator and the Update buttons: coefficients a1 and a2
// from the centre frequency, bandwidth and sampling frequency texts, their
// edit texts, and the bytes the Update writes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vexo {

enum class NotchError {
    none,
    conversion,        // badText is not a decimal number: floatConversionError(badText)
    divisionByZero,
    invalidOperation,
    overflow,
};

struct NotchResult {
    NotchError error = NotchError::none;
    std::string badText;
    long double a1 = 0;    // scaled by 2^14, before truncation
    long double a2 = 0;
    std::string a1Text;    // "0x811D"; set only without error
    std::string a2Text;
};

// Texts of edF0, edFs and edFb. Converted in that order, each just before
// the step that needs it, so the first failure in the calculator's order is
// the one reported; extended intermediates throughout, only the tangent and
// cosine arguments rounded to double. No range check: zero and negative
// frequencies are computed as they are.
NotchResult calculateNotch(std::string_view f0Text, std::string_view fsText, std::string_view fbText);

// "0x" and the low 16 bits of the value truncated toward zero, four upper-case
// digits; "0x0000" when the truncation does not fit 64 bits (NaN included).
std::string coefficientText(long double value);

// What the refresh shows for a coefficient register pair: "0x" + high + low.
std::string coefficientText(uint8_t highByte, uint8_t lowByte);

struct NotchFilter {
    std::string_view a1Edit;
    std::string_view a2Edit;
    int32_t a1Low;          // high byte at a1Low + 1
    int32_t a2Low;          // high byte at a2Low + 1
    uint8_t updateBit;      // in register 0x60
};

inline constexpr std::array<NotchFilter, 2> notchFilters{{
    {"NF1A1", "NF1A2", 0x61, 0x63, 0x10},
    {"NF2A1", "NF2A2", 0x65, 0x67, 0x20},
}};

struct CoefficientBytes {
    uint32_t low;   // n & 0xFF
    uint32_t high;  // (n & 0xFF00) >> 8
};

// Bits 16 and above are dropped; a negative number gives its two's complement.
CoefficientBytes coefficientBytes(int32_t n);

// The final Update write of 0x60: the image byte with the filter's bit set.
uint32_t notchUpdateValue(uint8_t image60, const NotchFilter& filter);

} // namespace vexo
