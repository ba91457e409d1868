// Little-endian numbers in a byte buffer, assembled and taken apart one
// byte at a time, for the file formats that every tool reads and writes.
#pragma once

#include <cstdint>

namespace little_endian {

constexpr std::uint16_t get_u16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

constexpr std::uint32_t get_u32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// A signed number in two's complement.
constexpr std::int32_t get_i32(const std::uint8_t* bytes) { return static_cast<std::int32_t>(get_u32(bytes)); }

constexpr void put_u16(std::uint8_t* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void put_u32(std::uint8_t* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace little_endian
