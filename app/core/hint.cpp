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
    std::string bits = std::to_string(highBit);
    if (highBit != lowBit)
        bits += "-" + std::to_string(lowBit);
    return registerHint(reg) + ", Bit" + bits;
}
