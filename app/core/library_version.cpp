/*
 * Splits a version number into four 4-bit fields shown as decimal numbers.
 */
#include "core/library_version.h"

namespace vexo {

std::string libraryVersionText(int32_t v)
{
    return std::to_string(v / 4096) + '.' + std::to_string(v % 4096 / 256) + '.' + std::to_string(v % 256 / 16)
           + '.' + std::to_string(v % 16);
}

} // namespace vexo
