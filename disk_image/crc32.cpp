/*
 * Folds bytes into a running CRC through a table computed at compile time, so data may arrive in
 * pieces.
 */
#include "disk_image/crc32.h"

#include <array>

namespace disk_image {
namespace {

constexpr std::array<std::uint32_t, 256> make_table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        // For 80h, seven shifts leave 1 and the eighth drops it, so the table holds EDB88320h.
        std::uint32_t value = byte;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[byte] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = make_table();

}  // namespace

void Crc32::add(std::span<const std::uint8_t> bytes)
{
    std::uint32_t state = m_state;
    for (const std::uint8_t byte : bytes)
        state = kTable[(state ^ byte) & 0xFF] ^ (state >> 8);
    m_state = state;
}

}  // namespace disk_image
