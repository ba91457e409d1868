// A lock-free ring of bytes between exactly one producer thread and one
// consumer thread: the program's thread on one side, a device's host thread
// on the other.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sound {

class ByteRing {
public:
    // Holds at least min_capacity bytes (rounded up to a power of two).
    explicit ByteRing(std::size_t min_capacity)
    {
        std::size_t capacity = 1;
        while (capacity < min_capacity)
            capacity <<= 1;
        m_bytes.resize(capacity);
        m_mask = capacity - 1;
    }

    std::size_t capacity() const { return m_bytes.size(); }
    std::size_t readable() const { return m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire); }
    std::size_t writable() const { return capacity() - readable(); }

    // Producer side: stores as much as fits and tells how much that was.
    std::size_t push(const std::uint8_t* bytes, std::size_t count)
    {
        const std::size_t written = m_written.load(std::memory_order_relaxed);
        const std::size_t read = m_read.load(std::memory_order_acquire);
        const std::size_t n = std::min(count, capacity() - (written - read));
        copy_in(written, bytes, n);
        m_written.store(written + n, std::memory_order_release);
        return n;
    }

    // Consumer side: takes up to count bytes and tells how many.
    std::size_t pop(std::uint8_t* bytes, std::size_t count)
    {
        const std::size_t read = m_read.load(std::memory_order_relaxed);
        const std::size_t written = m_written.load(std::memory_order_acquire);
        const std::size_t n = std::min(count, written - read);
        copy_out(read, bytes, n);
        m_read.store(read + n, std::memory_order_release);
        return n;
    }

    // Consumer side: drops everything there is.
    void discard() { m_read.store(m_written.load(std::memory_order_acquire), std::memory_order_release); }

private:
    void copy_in(std::size_t at, const std::uint8_t* bytes, std::size_t n)
    {
        if (n == 0)
            return;
        const std::size_t start = at & m_mask;
        const std::size_t first = std::min(n, capacity() - start);
        std::memcpy(m_bytes.data() + start, bytes, first);
        std::memcpy(m_bytes.data(), bytes + first, n - first);
    }

    void copy_out(std::size_t at, std::uint8_t* bytes, std::size_t n) const
    {
        if (n == 0)
            return;
        const std::size_t start = at & m_mask;
        const std::size_t first = std::min(n, capacity() - start);
        std::memcpy(bytes, m_bytes.data() + start, first);
        std::memcpy(bytes + first, m_bytes.data(), n - first);
    }

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_mask = 0;
    // Free-running counts; their difference is the fill.
    alignas(64) std::atomic<std::size_t> m_written{0};
    alignas(64) std::atomic<std::size_t> m_read{0};
};

}  // namespace sound
