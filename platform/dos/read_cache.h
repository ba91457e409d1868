// What a disk cache keeps of one file opened for reading: one block of the
// file, read from the host in one call, from which the program's small
// reads are served: the host is asked once a block, never once a read.
//
// The cache also knows how long the file was when DOS last looked. A file
// found shorter than that was cut by another program while it was open:
// the read that meets the missing bytes fails as a read fault instead of
// ending early, so that a program never takes the cut for the file's end.
#pragma once

#include <cstdint>

#include "bytes/page_buffer.h"
#include "platform/dos/result.h"

namespace host {
class File;
}

namespace dos {

class ReadCache {
public:
    // 128 KiB: large enough that a host call brings many of the program's
    // reads, small enough that the block stays in the core's own cache
    // between the host's copy into it and the copies out of it. A block of
    // 256 KiB or more takes the host three times as long to fill per byte,
    // as every copy into it goes out to the shared cache or to memory.
    static constexpr std::size_t kBlockBytes = std::size_t{128} << 10;

    explicit ReadCache(std::uint64_t file_size) : m_file_size(file_size) {}

    // Up to count bytes of the file from position; fewer only at its end.
    Result<std::uint16_t> read(host::File& file, std::uint64_t position, void* buffer, std::uint16_t count);

    // The file changed through another handle: what is kept is stale.
    void drop(std::uint64_t new_file_size)
    {
        m_length = 0;
        m_file_size = new_file_size;
    }

private:
    bool holds(std::uint64_t position) const { return position >= m_start && position < m_start + m_length; }
    Status fill(host::File& file, std::uint64_t position);

    // Allocated at the first read, left uninitialised: the host fills it.
    // It starts a page, and is filled from a file offset at the start of a
    // page, so that the host copies between equal places within a page.
    pages::PageBuffer m_block;
    std::uint64_t m_start = 0;
    std::size_t m_length = 0;
    std::uint64_t m_file_size;
};

}  // namespace dos
