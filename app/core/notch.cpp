/*
 * Computes the two notch coefficients from three decimal texts in extended precision, and formats
 * coefficients and register bytes. FlagGuard saves the caller's floating-point flags for the whole
 * calculation and puts them back on every return. Each step clears the watched flags, runs once
 * and then tests them; the first flag raised ends the calculation with its error. A text that does
 * not convert is reported together with that text. The remaining functions turn coefficients into
 * edit text, register bytes and the Update byte.
 */
#include "core/notch.h"

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <optional>

#include "core/numbers.h"

namespace vexo {

namespace {

// Underflow and inexact are not watched, so they never fail a step.
constexpr int watched = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

// The double nearest 2*pi, carried as an extended value.
constexpr long double twoPi = 6.283185307179586;

// Leaves the caller's exception flags as they were.
class FlagGuard {
public:
    FlagGuard() { std::fegetexceptflag(&saved_, FE_ALL_EXCEPT); }
    ~FlagGuard() { std::fesetexceptflag(&saved_, FE_ALL_EXCEPT); }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    std::fexcept_t saved_{};
};

// When one step raises several flags, invalid wins over division by zero, and that wins over
// overflow.
NotchError raised()
{
    const int flags = std::fetestexcept(watched);
    if (flags & FE_INVALID)
        return NotchError::invalidOperation;
    if (flags & FE_DIVBYZERO)
        return NotchError::divisionByZero;
    if (flags & FE_OVERFLOW)
        return NotchError::overflow;
    return NotchError::none;
}

// Rounding to double overflows from halfway past DBL_MAX on; tested here
// because the out-of-range cast itself is undefined.
std::optional<double> roundToDouble(long double x)
{
    // DBL_MAX is 2^1024 - 2^971, so this limit is the halfway point to 2^1024. NaN fails the <
    // test as well and gives no value.
    constexpr long double limit = static_cast<long double>(DBL_MAX) + 0x1p970L;
    if (!(std::fabs(x) < limit))
        return std::nullopt;
    return static_cast<double>(x);
}

// On failure the coefficients stay 0 and both texts stay empty.
NotchResult failure(NotchError error, std::string_view badText = {})
{
    NotchResult r;
    r.error = error;
    r.badText = std::string(badText);
    return r;
}

} // namespace

NotchResult calculateNotch(std::string_view f0Text, std::string_view fsText, std::string_view fbText)
{
    // Being a local, it restores the flags on the early returns that VEXO_STEP makes, too.
    FlagGuard guard;

    // Each operation reads and writes volatile objects, so it runs once, in
    // this order, between the clearing and the test of the flags.
    volatile long double fc, p0, fs, w0, fb, pb, wb, half, t, oneMinusT, tPlusOne, k, c, kPlusOne,
        negated, product, a1, a2;
// The return inside the macro leaves calculateNotch itself.
#define VEXO_STEP(expr)                                    \
    do {                                                   \
        std::feclearexcept(watched);                       \
        expr;                                              \
        if (const NotchError e = raised(); e != NotchError::none) \
            return failure(e);                             \
    } while (false)

    const auto fcValue = parseDecimal(f0Text);
    if (!fcValue)
        return failure(NotchError::conversion, f0Text);
    fc = *fcValue;
    VEXO_STEP(p0 = fc * twoPi);

    const auto fsValue = parseDecimal(fsText);
    if (!fsValue)
        return failure(NotchError::conversion, fsText);
    fs = *fsValue;
    // A zero sampling frequency raises division by zero, or invalid when p0 is also 0.
    VEXO_STEP(w0 = p0 / fs);

    const auto fbValue = parseDecimal(fbText);
    if (!fbValue)
        return failure(NotchError::conversion, fbText);
    fb = *fbValue;
    VEXO_STEP(pb = fb * twoPi);
    VEXO_STEP(wb = pb / fs);
    // half is pi·fb/fs; the tangent of it gives k = (1 - t) / (1 + t) below.
    VEXO_STEP(half = wb * 0.5L);

    const auto tanArg = roundToDouble(half);
    if (!tanArg)
        return failure(NotchError::overflow);
    VEXO_STEP(t = tanl(static_cast<long double>(*tanArg)));
    VEXO_STEP(oneMinusT = 1 - t);
    VEXO_STEP(tPlusOne = t + 1);
    VEXO_STEP(k = oneMinusT / tPlusOne);

    const auto cosArg = roundToDouble(w0);
    if (!cosArg)
        return failure(NotchError::overflow);
    VEXO_STEP(c = cosl(static_cast<long double>(*cosArg)));

    VEXO_STEP(kPlusOne = k + 1);
    // Negating a value raises none of the watched flags, so this line is not wrapped in a step.
    negated = -kPlusOne;
    VEXO_STEP(product = c * negated);
    VEXO_STEP(a1 = product * 16384);
    // With f0 = 0, fb = 0 and fs = 48000: t = 0, k = 1 and c = 1, so a1 = -32768 gives "0x8000"
    // and a2 = 16384 gives "0x4000".
    VEXO_STEP(a2 = k * 16384);
#undef VEXO_STEP

    NotchResult r;
    r.a1 = a1;
    r.a2 = a2;
    r.a1Text = coefficientText(r.a1);
    r.a2Text = coefficientText(r.a2);
    return r;
}

std::string coefficientText(long double value)
{
    // Truncation toward zero fits int64 exactly when -2^63 - 1 < value < 2^63.
    if (!(value > -0x1p63L - 1 && value < 0x1p63L))
        return "0x0000";
    // Truncation goes toward zero: -1.5 becomes -1, shown as "0xFFFF".
    const auto n = static_cast<int64_t>(value);
    // 70000 is 0x11170, and its low 16 bits give "0x1170".
    return "0x" + toHex(static_cast<uint32_t>(n) & 0xFFFFu, 4);
}

std::string coefficientText(uint8_t highByte, uint8_t lowByte)
{
    return "0x" + toHex(highByte, 2) + toHex(lowByte, 2);
}

CoefficientBytes coefficientBytes(int32_t n)
{
    // -2 becomes 0xFFFFFFFE, so low is 0xFE and high is 0xFF.
    const auto u = static_cast<uint32_t>(n);
    return {u & 0xFFu, (u & 0xFF00u) >> 8};
}

uint32_t notchUpdateValue(uint8_t image60, const NotchFilter& filter)
{
    // Only the filter's bit is set; the other bits of the image byte are kept.
    return image60 | filter.updateBit;
}

} // namespace vexo
