#include "platform/dos/read_cache.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dos {

Status ReadCache::fill(int fd, std::uint64_t position)
{
    if (!m_block)
        m_block = pages::PageBuffer(kBlockBytes, 0);
    m_start = position;
    m_length = 0;
    while (m_length < kBlockBytes) {
        const ssize_t n = ::pread(fd, m_block.data() + m_length, kBlockBytes - m_length,
                                  static_cast<off_t>(position + m_length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int saved = errno;
            m_length = 0;
            return Status::failure(error_from_errno(saved));
        }
        if (n == 0)
            break;
        m_length += static_cast<std::size_t>(n);
    }
    if (m_length < kBlockBytes && position + m_length < m_file_size) {
        m_length = 0;
        return Status::failure(kReadFault);
    }
    return {};
}

Result<std::uint16_t> ReadCache::read(int fd, std::uint64_t position, void* buffer, std::uint16_t count)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint16_t done = 0;
    while (done < count) {
        const std::uint64_t at = position + done;
        if (!holds(at)) {
            const Status filled = fill(fd, at - pages::place_in_page(at));
            if (!filled.ok())
                return Result<std::uint16_t>::failure(filled.error());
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
