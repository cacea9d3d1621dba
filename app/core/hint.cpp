#include "core/hint.h"

#include <cstdio>

namespace {

std::string hex2(int value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(value) & 0xFFu);
    return buf;
}

} // namespace

std::string registerHint(int reg)
{
    return "Reg#" + hex2(reg) + "H";
}

std::string registerPairHint(int lowReg, int highReg)
{
    return "Reg#" + hex2(lowReg) + "H-" + hex2(highReg) + "H";
}

std::string fieldHint(int reg, int highBit, int lowBit)
{
    // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict overlap inside an
    // inlined "-" + std::to_string(...).
    std::string hint = registerHint(reg);
    hint += ", Bit";
    hint += std::to_string(highBit);
    if (highBit != lowBit) {
        hint += '-';
        hint += std::to_string(lowBit);
    }
    return hint;
}
