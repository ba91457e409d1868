// DOS conventional memory, handed out in paragraphs of 16 bytes from the
// first free paragraph up to video memory (memory_map.h). Blocks live in
// the machine's physical memory, so their physical addresses are real.
#pragma once

#include <cstdint>
#include <map>

#include "platform/dos/result.h"
#include "platform/pc/memory_map.h"

namespace dos {

class ConventionalMemory {
public:
    explicit ConventionalMemory(std::uint16_t first_paragraph = pc::kConventionalMemoryStart,
                                std::uint16_t end_paragraph = pc::kConventionalMemoryEnd);

    // First fit; the segment of the new block.
    Result<std::uint16_t> allocate(std::uint16_t paragraphs);
    Status release(std::uint16_t segment);
    // The largest block that allocate would hand out now, in paragraphs.
    std::uint16_t largest_free_block() const;

private:
    std::uint16_t m_first;
    std::uint16_t m_end;
    std::map<std::uint16_t, std::uint16_t> m_blocks;  // segment -> paragraphs
};

// Paragraphs needed for a byte count.
inline constexpr std::uint16_t paragraphs_for(std::uint32_t bytes)
{
    return static_cast<std::uint16_t>((bytes + 15) / 16);
}

}  // namespace dos
