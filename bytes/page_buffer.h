// A buffer of bytes that starts at a chosen place within a 4 KiB page.
//
// The host's copies into and out of the page cache, and the C library's
// large copies, run as `rep movsb`, which some processors run several
// times slower where the destination lies 1 to 63 bytes past the source
// within a page. A buffer that takes bytes of a file at offset F is best
// placed where its address has the same place within a page as F: then the
// host's copy runs between equal places. The allocation is left
// uninitialised, as whoever owns it fills it before reading it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace pages {

constexpr std::size_t kPageBytes = 4096;

// A copy whose destination lies 1 to kCopyBand - 1 bytes past its source
// within a page is the slow one.
constexpr std::size_t kCopyBand = 64;

// The place within a page of a file offset.
constexpr std::size_t place_in_page(std::uint64_t offset) { return static_cast<std::size_t>(offset % kPageBytes); }

// Whether a copy from src to dst lies in the slow band.
inline bool in_copy_band(const void* dst, const void* src)
{
    const std::uintptr_t distance =
        (reinterpret_cast<std::uintptr_t>(dst) - reinterpret_cast<std::uintptr_t>(src)) % kPageBytes;
    return distance >= 1 && distance < kCopyBand;
}

class PageBuffer {
public:
    PageBuffer() = default;
    // size bytes from place (below kPageBytes) within a page. The block is
    // taken as an ordinary one a page longer, not as an aligned one: the C
    // library maps an aligned block of this size anew at every request,
    // where it hands a freed ordinary one out again, so a buffer made for
    // each file would cost its pages' faults every time.
    PageBuffer(std::size_t size, std::size_t place)
        : m_block(static_cast<std::uint8_t*>(::operator new(size + place + kPageBytes - 1))),
          m_data(m_block + (kPageBytes - reinterpret_cast<std::uintptr_t>(m_block) % kPageBytes) % kPageBytes + place)
    {
    }
    ~PageBuffer() { ::operator delete(m_block); }
    PageBuffer(PageBuffer&& other) noexcept
        : m_block(std::exchange(other.m_block, nullptr)), m_data(std::exchange(other.m_data, nullptr))
    {
    }
    PageBuffer& operator=(PageBuffer&& other) noexcept
    {
        if (this != &other) {
            ::operator delete(m_block);
            m_block = std::exchange(other.m_block, nullptr);
            m_data = std::exchange(other.m_data, nullptr);
        }
        return *this;
    }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    std::uint8_t* data() const { return m_data; }
    explicit operator bool() const { return m_block != nullptr; }

private:
    std::uint8_t* m_block = nullptr;
    std::uint8_t* m_data = nullptr;
};

}  // namespace pages
