/*
 * Keeps one byte and one write mask per register 0x40-0x7E, indexed by reg - first, and formats
 * the register texts through toHex.
 */
#include "core/register_image.h"

#include "core/numbers.h"

namespace vexo {

RegisterImage::RegisterImage()
{
    setStartupMasks();
}

uint8_t RegisterImage::value(int32_t reg) const
{
    return contains(reg) ? bytes_[static_cast<std::size_t>(reg - first)] : 0;
}

uint8_t RegisterImage::mask(int32_t reg) const
{
    return contains(reg) ? masks_[static_cast<std::size_t>(reg - first)] : 0;
}

void RegisterImage::setStartupMasks()
{
    masks_.fill(0xFF);
    masks_[0x55 - first] = 0x7F;
    masks_[0x60 - first] = 0xCF;
}

void RegisterImage::setReadBackMasks()
{
    // Only 0x4D changes here; every other mask keeps its start-up value.
    masks_[0x4D - first] = 0x60;
}

void RegisterImage::store(int32_t reg, uint32_t value)
{
    if (contains(reg)) {
        const auto i = static_cast<std::size_t>(reg - first);
        // The mask is applied at every store: storing 0xFF to 0x55 keeps 0x7F.
        bytes_[i] = static_cast<uint8_t>(value & masks_[i]);
    }
}

void RegisterImage::storeUnmasked(int32_t reg, uint32_t value)
{
    if (contains(reg))
        bytes_[static_cast<std::size_t>(reg - first)] = static_cast<uint8_t>(value);
}

std::string historyLine(int32_t reg, uint32_t value)
{
    return "0x" + toHex(static_cast<uint32_t>(reg), 2) + ", 0x" + toHex(value, 2);
}

std::string writeErrorText(int32_t status)
{
    // The status shows at least four hex digits: 2 gives "0002", and -1 gives "FFFFFFFF".
    return "Communication error: WRERR" + toHex(static_cast<uint32_t>(status), 4);
}

std::string receiverWriteErrorText(int32_t status)
{
    // The "C" follows the digits, telling a receiver word failure from a codec write failure.
    return writeErrorText(status) + "C";
}

std::string readErrorText(int32_t status)
{
    return "Communication error: RDERR" + toHex(static_cast<uint32_t>(status), 4);
}

} // namespace vexo
