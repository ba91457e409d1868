// Where an image's bytes come from: a host file behind a positional read,
// or bytes already in memory (an image inflated out of a zip). The reader
// computes over these bytes only and never touches the host itself.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace disk_image {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    virtual std::uint64_t size() const = 0;
    // Reads up to count bytes from offset: how many arrived (fewer only
    // where the source ends), or none where the source failed.
    virtual std::optional<std::size_t> read_at(std::uint64_t offset, std::uint8_t* out, std::size_t count) const = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    std::uint64_t size() const override { return m_bytes.size(); }
    std::optional<std::size_t> read_at(std::uint64_t offset, std::uint8_t* out, std::size_t count) const override
    {
        if (offset >= m_bytes.size())
            return 0;
        const std::size_t start = static_cast<std::size_t>(offset);
        const std::size_t length = std::min(count, m_bytes.size() - start);
        std::copy_n(m_bytes.data() + start, length, out);
        return length;
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Exactly count bytes from offset, or false where the source failed or
// ended first.
inline bool read_exactly(const ByteSource& source, std::uint64_t offset, std::uint8_t* out, std::size_t count)
{
    while (count > 0) {
        const std::optional<std::size_t> got = source.read_at(offset, out, count);
        if (!got || *got == 0 || *got > count)
            return false;
        offset += *got;
        out += *got;
        count -= *got;
    }
    return true;
}

}  // namespace disk_image
