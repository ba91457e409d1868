/*
 * Serves reads by copying out of one kept block, refilled whenever the wanted position lies
 * outside it. A read that crosses the block's end loops: it copies the tail, fills again and
 * copies the rest.
 */
#include "platform/dos/read_cache.h"

#include <algorithm>
#include <cstring>

#include "platform/host/files/file.h"

namespace dos {

Status ReadCache::fill(host::File& file, std::uint64_t position)
{
    if (!m_block)
        m_block = pages::PageBuffer(kBlockBytes, 0);
    m_start = position;
    // Emptied first, so that a failed host read leaves nothing that holds() would accept.
    m_length = 0;
    const host::Result<std::size_t> got = file.read_at(m_block.data(), kBlockBytes, position);
    if (!got.ok())
        return Status::failure(error_from_errno(got.error_number()));
    m_length = got.value();
    if (m_length < kBlockBytes && position + m_length < m_file_size) {
        m_length = 0;
        return Status::failure(kReadFault);
    }
    return {};
}

Result<std::uint16_t> ReadCache::read(host::File& file, std::uint64_t position, void* buffer, std::uint16_t count)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint16_t done = 0;
    while (done < count) {
        const std::uint64_t at = position + done;
        if (!holds(at)) {
            const Status filled = fill(file, at - pages::place_in_page(at));
            if (!filled.ok())
                return Result<std::uint16_t>::failure(filled.error());
            // Still outside after a good fill means the position is at or past the file's end, so
            // the count comes back short.
            if (!holds(at))
                break;
        }
        const std::size_t offset = static_cast<std::size_t>(at - m_start);
        const std::size_t take = std::min<std::size_t>(count - done, m_length - offset);
        std::memcpy(out + done, m_block.data() + offset, take);
        done = static_cast<std::uint16_t>(done + take);
    }
    return done;
}

}  // namespace dos
