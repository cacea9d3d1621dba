#pragma once

// Shadow image of the codec registers 0x40-0x7E with their write masks, and
// the texts that register access shows: the history line and the
// communication error messages.

#include <array>
#include <cstdint>
#include <string>

namespace vexo {

class RegisterImage {
public:
    static constexpr int32_t first = 0x40;
    static constexpr int32_t last = 0x7E;
    static constexpr int32_t count = last - first + 1;  // 63

    // All bytes 0, masks as the start-up sets them.
    RegisterImage();

    // Registers outside 0x40-0x7E are never stored; callers still send them
    // to the device and log them.
    static constexpr bool contains(int32_t reg) { return reg >= first && reg <= last; }

    // 0 for a register outside the image.
    uint8_t value(int32_t reg) const;
    uint8_t mask(int32_t reg) const;

    // The start-up masks: 0xFF everywhere, 0x7F for 0x55 (bit 7 is not kept)
    // and 0xCF for 0x60 (the notch update bits 5-4 are not kept).
    void setStartupMasks();
    // After the start-up read-back 0x4D keeps only bits 6-5 of later writes;
    // the detector bits read at start-up stay as read.
    void setReadBackMasks();

    // Low byte of value under the register's mask: the register write and
    // the start-up read-back.
    void store(int32_t reg, uint32_t value);
    // Low byte of value as it is: the script runner's own store.
    void storeUnmasked(int32_t reg, uint32_t value);

private:
    std::array<uint8_t, count> bytes_{};
    std::array<uint8_t, count> masks_{};
};

// "0x49, 0xFF": both numbers printed whole as unsigned 32-bit, at least two
// digits each ("0x49, 0x1FF"; a negative value shows eight digits).
std::string historyLine(int32_t reg, uint32_t value);

// "Communication error: WRERR0002" for a failed codec write.
std::string writeErrorText(int32_t status);
// "Communication error: WRERR0001C" for a failed receiver word.
std::string receiverWriteErrorText(int32_t status);
// "Communication error: RDERR0004" for a failed codec read.
std::string readErrorText(int32_t status);

} // namespace vexo
