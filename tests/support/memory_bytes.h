// Bytes in memory as the chunk walk's source, for tests that walk a file
// they hold: reads come back short only at the end, skips always succeed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "wav/chunk_walker.h"

namespace test_support {

class MemoryBytes final : public wav::ByteSource {
public:
    // The bytes must outlive this.
    explicit MemoryBytes(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::optional<std::size_t> read(std::uint8_t* bytes, std::size_t count) override
    {
        const std::size_t got = m_at < m_bytes.size() ? std::min(count, m_bytes.size() - m_at) : 0;
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(std::min(m_at, m_bytes.size())), got, bytes);
        m_at += got;
        return got;
    }
    bool skip(std::uint64_t count) override
    {
        m_at += count;
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::uint64_t m_at = 0;
};

}  // namespace test_support
