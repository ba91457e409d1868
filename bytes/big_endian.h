// Big-endian words, as the Amiga's .mod format stores its numbers,
// assembled one byte at a time.
#pragma once

#include <cstdint>

namespace big_endian {

constexpr void put_u16(std::uint8_t* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value >> 8);
    bytes[1] = static_cast<std::uint8_t>(value);
}

}  // namespace big_endian
