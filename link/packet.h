// Request packets: framing, checksum and the body layout of every request kind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tollan.h"

namespace tollan {

inline constexpr std::uint8_t packetStart = 0x1E;
inline constexpr std::uint8_t ackFrame[2] = {0x1F, 0x00};
inline constexpr std::size_t maxPacket = 259;  // 255 body bytes + start, length, checksum

inline constexpr std::uint8_t cmdRead = 0x10;
inline constexpr std::uint8_t cmdSetup = 0x50;
inline constexpr std::uint8_t cmdProbe = 0x8F;

// 16-bit sum of n bytes.
std::uint16_t checksum(const std::uint8_t* bytes, std::size_t n);
// Puts the start byte in request[0] and the checksum after the body; request[1] holds L.
// Returns the packet's length on the wire, L + 4.
std::size_t frame(std::uint8_t* request);

// Each builder fills the length byte and the body and frames the packet; the result is the
// packet's length. `request` has room for maxPacket bytes.
std::size_t buildProbe(std::uint8_t* request);
std::size_t buildSetup(std::uint8_t* request, int index, std::int32_t kind);
std::size_t buildRead(std::uint8_t* request, int index, const DeviceEntry& entry, std::int32_t reg,
                      std::int32_t len);
// `src` holds len bytes, and at least one for kindCommand.
std::size_t buildWrite(std::uint8_t* request, int index, const DeviceEntry& entry, std::int32_t reg,
                       const std::uint8_t* src, std::int32_t len);

// Largest write len whose packet still fits (the length byte must hold the body).
std::int32_t maxWriteLen(std::int32_t kind);

}  // namespace tollan
