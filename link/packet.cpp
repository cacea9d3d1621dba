/*
 * Builds board request packets in a buffer the caller owns. Each builder writes the body length L
 * into request[1] and the body from request[2], then calls frame. frame adds the start byte and a
 * 16-bit byte sum after the body. Read and write bodies take their layout from the device entry's
 * kind. SPI reads set bit 7 on both register bytes, and SPI writes leave them plain.
 */
#include "packet.h"

#include <cstring>

namespace tollan {

namespace {

// Keeps the low 8 bits, so 0x1FF gives 0xFF and -1 gives 0xFF.
std::uint8_t low(std::int32_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

// Last register of a block, modulo 256; unsigned so any 32-bit register number wraps.
std::uint8_t endRegister(std::int32_t reg, std::int32_t len)
{
    // For example, reg 0xFE with len 4 gives 0xFE + 4 - 1 = 0x101, stored as 0x01.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(reg) + static_cast<std::uint32_t>(len) - 1u);
}

void copyData(std::uint8_t* to, const std::uint8_t* src, std::int32_t len)
{
    // A length of zero or less copies nothing, so src is not touched then.
    if (len > 0)
        std::memcpy(to, src, static_cast<std::size_t>(len));
}

}  // namespace

std::uint16_t checksum(const std::uint8_t* bytes, std::size_t n)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += bytes[i];
    // frame sums at most 2 + 255 bytes, and 257 * 255 = 65535, so the cast never drops any part of
    // that sum.
    return static_cast<std::uint16_t>(sum);
}

std::size_t frame(std::uint8_t* request)
{
    request[0] = packetStart;
    std::size_t len = request[1];
    // The sum covers the start byte, the length byte and the L body bytes. The high byte goes
    // first.
    std::uint16_t sum = checksum(request, len + 2);
    request[len + 2] = static_cast<std::uint8_t>(sum >> 8);
    request[len + 3] = static_cast<std::uint8_t>(sum);
    // A probe has L = 3, so it is 7 bytes on the wire.
    return len + 4;
}

std::size_t buildProbe(std::uint8_t* request)
{
    request[1] = 3;
    request[2] = cmdProbe;
    request[3] = 0x00;
    request[4] = 0xFF;
    return frame(request);
}

std::size_t buildSetup(std::uint8_t* request, int index, std::int32_t kind)
{
    request[1] = 3;
    request[2] = static_cast<std::uint8_t>(cmdSetup + index);
    request[3] = 0x00;
    request[4] = low(kind);
    return frame(request);
}

std::size_t buildRead(std::uint8_t* request, int index, const DeviceEntry& entry, std::int32_t reg,
                      std::int32_t len)
{
    request[1] = 6;
    // Only the low nibble of index reaches the command: index 9 gives 0x19.
    request[2] = static_cast<std::uint8_t>(cmdRead | (index & 0x0F));
    request[3] = low(entry.kind);
    // Only the low byte of len is sent, so a len of 256 would go out as 0.
    request[6] = low(len);
    request[7] = 0x00;
    switch (entry.kind) {
    case kindSpi:
        // For example, reg 0x10 with len 4 gives 0x90 and 0x93.
        request[4] = low(reg) | 0x80;
        request[5] = endRegister(reg, len) | 0x80;
        request[7] = low(entry.address);
        break;
    case kindRegisterOnly:
        request[4] = low(reg);
        request[5] = low(reg);
        break;
    default:
        // I2C, and kinds with no read layout of their own: device address, then register.
        request[4] = low(entry.address);
        request[5] = low(reg);
        break;
    }
    return frame(request);
}

std::size_t buildWrite(std::uint8_t* request, int index, const DeviceEntry& entry, std::int32_t reg,
                       const std::uint8_t* src, std::int32_t len)
{
    std::uint8_t* body = request + 2;
    switch (entry.kind) {
    case kindCommand:
        // The address stands in the command byte; always one data byte, whatever len says.
        request[1] = 4;
        body[0] = low(entry.address);
        body[1] = 0x00;
        body[2] = low(reg);
        body[3] = src[0];
        return frame(request);
    case kindSpi:
        // The SPI body is 5 header bytes plus the data. len 250 gives 255, the largest value the
        // length byte holds.
        request[1] = low(len + 5);
        body[0] = static_cast<std::uint8_t>(index & 0x0F);
        body[1] = kindSpi;
        body[2] = low(reg);
        body[3] = endRegister(reg, len);  // plain: only reads mark the register bytes
        body[4] = low(entry.address);
        copyData(body + 5, src, len);
        return frame(request);
    case kindRegisterOnly:
        request[1] = low(len + 4);
        body[0] = static_cast<std::uint8_t>(index & 0x0F);
        body[1] = kindRegisterOnly;
        body[2] = low(reg);
        body[3] = low(reg);
        copyData(body + 4, src, len);
        return frame(request);
    default:
        // I2C, and kinds with no write layout of their own: device address, then register.
        request[1] = low(len + 4);
        body[0] = static_cast<std::uint8_t>(index & 0x0F);
        body[1] = low(entry.kind);
        body[2] = low(entry.address);
        body[3] = low(reg);
        copyData(body + 4, src, len);
        return frame(request);
    }
}

std::int32_t maxWriteLen(std::int32_t kind)
{
    // 250 + 5 and 251 + 4 both give a body of 255, matching the header sizes in buildWrite.
    return kind == kindSpi ? 250 : 251;
}

}  // namespace tollan
