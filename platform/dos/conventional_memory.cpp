/*
 * Keeps a first-fit allocator whose only record is the ordered map of blocks in use. Free space is
 * not stored: allocating and measuring both find it as the gaps between neighbouring blocks,
 * walking the map in rising segment order, so releasing a block is just erasing its entry.
 */
#include "platform/dos/conventional_memory.h"

#include <algorithm>

namespace dos {

ConventionalMemory::ConventionalMemory(std::uint16_t first_paragraph, std::uint16_t end_paragraph)
    : m_first(first_paragraph), m_end(end_paragraph)
{
}

Result<std::uint16_t> ConventionalMemory::allocate(std::uint16_t paragraphs)
{
    std::uint32_t candidate = m_first;
    for (const auto& [segment, size] : m_blocks) {
        // The sum is taken in 32 bits, so a request of 0xFFFF paragraphs, as programs make to
        // probe memory, cannot wrap round and seem to fit.
        if (candidate + paragraphs <= segment)
            break;
        candidate = std::max<std::uint32_t>(candidate, segment + size);
    }
    if (candidate + paragraphs > m_end)
        return Result<std::uint16_t>::failure(kInsufficientMemory);
    const auto segment = static_cast<std::uint16_t>(candidate);
    m_blocks[segment] = paragraphs;
    return segment;
}

Status ConventionalMemory::release(std::uint16_t segment)
{
    if (m_blocks.erase(segment) == 0)
        return Status::failure(kInvalidMemoryBlock);
    return {};
}

std::uint16_t ConventionalMemory::largest_free_block() const
{
    std::uint32_t largest = 0;
    std::uint32_t cursor = m_first;
    for (const auto& [segment, size] : m_blocks) {
        if (segment > cursor)
            largest = std::max<std::uint32_t>(largest, segment - cursor);
        cursor = std::max<std::uint32_t>(cursor, segment + size);
    }
    if (m_end > cursor)
        largest = std::max<std::uint32_t>(largest, m_end - cursor);
    return static_cast<std::uint16_t>(largest);
}

}  // namespace dos
