#pragma once

// Hint texts that name a control's register and bits.

#include <string>

// Hints of the register controls: "Reg#49H, Bit7", "Reg#4AH, Bit3-2".
std::string fieldHint(int reg, int highBit, int lowBit);
// "Reg#4DH"
std::string registerHint(int reg);
// "Reg#61H-62H"
std::string registerPairHint(int lowReg, int highReg);
