#pragma once

// The eleven gain track bars and their edits: the headphone and speaker gain
// codes in decibels, the byte a track position writes, the edit text of a
// position, the typed value taken on Enter, and where the refresh puts a
// track bar. Every rule is picked by the sign of the row's offset alone:
// 0 for the decibel rows, > 0 for the attenuation and ADC gain rows, < 0 for
// the tone rows (whose edits show the negated position).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/bindings.h"

namespace vexo {

// Decibels of a gain code 0..63 (not clamped): -70 to -46 in 4 dB steps,
// -42 to -26 in 2 dB, -24 to -12 in 1 dB, -11 to +6 in 0.5 dB.
long double PositionToDb(int32_t position);

// Gain code 0..63 for a decibel value; a value between two steps goes to
// the louder step, except just above a joint of two segments.
int32_t DbToPosition(float db);

// Round to the nearest single-precision value, ties to even. A magnitude
// that rounds beyond the float range is an overflow: no value, not infinity.
std::optional<float> roundToSingle(long double value);

// The "0.0" form: at least one integer digit, exactly one decimal, "-" for
// negatives ("-70.0", "-10.5", "0.0", "6.0").
std::string formatDb(long double db);

// The register byte a track position writes, from the image byte of the
// row's register. Bit 7 is sent as 0 for offsets >= 0.
uint32_t trackValue(uint8_t image, const TrackBinding& row, int32_t position);

// What the row's edit shows for a track position.
std::string trackEditText(const TrackBinding& row, int32_t position);

enum class EntryError {
    none,
    notInteger,   // integerConversionError(text)
    notFloat,     // floatConversionError(text)
    overflow,     // beyond single precision
};

struct TrackEntry {
    EntryError error = EntryError::none;
    int32_t position = 0;  // valid when error is none
};

// Text typed into a row's edit, on Enter. Decibel rows: decimal text, rounded
// to single precision, then DbToPosition. Other rows: a whole number, negated
// for the tone rows, then limited to Max and after that to Min.
TrackEntry typedTrackPosition(const TrackBinding& row, std::string_view text);

// Position the refresh gives the track bar of a row, limited to its range:
// rows with offset >= 0 take bits 5-0 less the offset; the tone rows take
// bits 4-0 less 15, and a field of 0 (tone off) puts the bar at 0.
int32_t refreshPosition(uint8_t image, const TrackBinding& row);

} // namespace vexo
