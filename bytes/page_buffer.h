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

// The place within a page of a file offset.
constexpr std::size_t place_in_page(std::uint64_t offset) { return static_cast<std::size_t>(offset % kPageBytes); }

class PageBuffer {
public:
    PageBuffer() = default;
    // size bytes from place (below kPageBytes) within the first page.
    PageBuffer(std::size_t size, std::size_t place)
        : m_pages(static_cast<std::uint8_t*>(::operator new(size + place, std::align_val_t{kPageBytes}))),
          m_place(place)
    {
    }
    ~PageBuffer() { release(); }
    PageBuffer(PageBuffer&& other) noexcept
        : m_pages(std::exchange(other.m_pages, nullptr)), m_place(std::exchange(other.m_place, 0))
    {
    }
    PageBuffer& operator=(PageBuffer&& other) noexcept
    {
        if (this != &other) {
            release();
            m_pages = std::exchange(other.m_pages, nullptr);
            m_place = std::exchange(other.m_place, 0);
        }
        return *this;
    }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    std::uint8_t* data() const { return m_pages == nullptr ? nullptr : m_pages + m_place; }
    explicit operator bool() const { return m_pages != nullptr; }

private:
    void release()
    {
        if (m_pages != nullptr)
            ::operator delete(m_pages, std::align_val_t{kPageBytes});
    }

    std::uint8_t* m_pages = nullptr;
    std::size_t m_place = 0;
};

}  // namespace pages
