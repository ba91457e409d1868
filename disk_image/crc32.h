// The CRC-32 that zip archives keep of each file's bytes: the reflected
// polynomial EDB88320h, starting from all ones and inverted at the end.
#pragma once

#include <cstdint>
#include <span>

namespace disk_image {

class Crc32 {
public:
    void add(std::span<const std::uint8_t> bytes);
    std::uint32_t value() const { return ~m_state; }

private:
    std::uint32_t m_state = 0xFFFFFFFFu;
};

}  // namespace disk_image
