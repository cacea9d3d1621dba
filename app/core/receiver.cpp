/*
 * Merges a menu item's code into its receiver word, keeping the other bits.
 */
#include "core/receiver.h"

namespace vexo {

uint16_t updatedReceiverWord(uint16_t word, const ReceiverField& field, int32_t tag)
{
    return static_cast<uint16_t>(((static_cast<uint32_t>(tag) << field.shift) | (word & field.keepMask)) & 0xFFFFu);
}

} // namespace vexo
