#pragma once

// Number texts of the control program: the whole-number form that scripts,
// the direct-access box, the track edits and the notch Update share, the
// decimal form of the decibel edits and the notch calculator, the conversion
// error messages the window shows for them, and upper-case hexadecimal text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexo {

// Leading spaces (code 32 only), an optional "+" or "-", then decimal digits
// or one of the prefixes "$", "x", "X", "0x", "0X" and hexadecimal digits.
// Nothing may follow. Decimal must fit int32 with its sign; hexadecimal may
// be up to 0xFFFFFFFF (leading zeros do not count) and is taken as a 32-bit
// pattern, then negated for "-". "010" is ten: there is no octal.
std::optional<int32_t> parseInteger(std::string_view text);

// Decimal fraction, "." as the separator, no hexadecimal. Accepted:
// spaces (code 32 only) before and after, an optional sign, digits with an
// optional "." fraction (at least one digit on either side of the point:
// "5", "5.", ".5"), an optional exponent "E" or "e" with an optional sign and
// at least one digit. The result is the correctly rounded extended value;
// a magnitude beyond the extended range gives no value, one too small for it
// gives zero or a subnormal.
std::optional<long double> parseDecimal(std::string_view text);

// Messages of the class library's conversion error, naming the text as typed.
std::string integerConversionError(std::string_view text);  // "'abc' is not a valid integer value"
std::string floatConversionError(std::string_view text);    // "'abc' is not a valid floating point value"

// Upper-case hexadecimal digits of value, zero-padded to at least minDigits
// and never cut. An int32 passed in shows its 32-bit pattern: -1 gives
// "FFFFFFFF".
std::string toHex(uint32_t value, int minDigits);

} // namespace vexo
