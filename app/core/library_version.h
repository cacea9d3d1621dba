#pragma once

// The link library's version number: which ones the program accepts, and
// how the About box shows it.

#include <cstdint>
#include <string>

namespace vexo {

inline constexpr int32_t minimumLibraryVersion = 0x1600;

// Compared as a signed number: every negative version is too old.
constexpr bool libraryVersionAccepted(int32_t version)
{
    return version >= minimumLibraryVersion;
}

// Four 4-bit fields from high to low, each in decimal: 0x1600 gives
// "1.6.0.0". Division and remainder truncate toward zero, so a value outside
// 0..0xFFFF shows what that arithmetic gives ("16.0.0.0", "0.0.0.-1").
std::string libraryVersionText(int32_t version);

} // namespace vexo
