// The one MiB of physical memory of the virtual machine, addressed by 20-bit
// physical addresses. Segment:offset pairs map to segment x 16 + offset.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/pc/memory_map.h"

namespace pc {

inline constexpr std::uint32_t physical_address(std::uint16_t segment, std::uint16_t offset)
{
    return (static_cast<std::uint32_t>(segment) << 4) + offset;
}

class PhysicalMemory {
public:
    // Taken zeroed from the host, which hands fresh memory out as zero
    // pages: only the pages that the machine touches cost anything.
    PhysicalMemory() : m_bytes(static_cast<std::uint8_t*>(std::calloc(kMemorySize, 1)))
    {
        if (!m_bytes)
            throw std::bad_alloc();
    }

    std::uint8_t read8(std::uint32_t address) const { return m_bytes[address & (kMemorySize - 1)]; }
    void write8(std::uint32_t address, std::uint8_t value) { m_bytes[address & (kMemorySize - 1)] = value; }

    std::uint16_t read16(std::uint32_t address) const
    {
        return static_cast<std::uint16_t>(read8(address) | (read8(address + 1) << 8));
    }
    void write16(std::uint32_t address, std::uint16_t value)
    {
        write8(address, static_cast<std::uint8_t>(value & 0xFF));
        write8(address + 1, static_cast<std::uint8_t>(value >> 8));
    }

    // Direct access to a run of bytes that does not pass the end of memory.
    std::uint8_t* at(std::uint32_t address, std::size_t length = 1)
    {
        assert(address + length <= kMemorySize);
        (void)length;
        return m_bytes.get() + address;
    }

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<std::uint8_t[], Free> m_bytes;
};

}  // namespace pc
