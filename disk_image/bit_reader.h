// The bits of a deflate stream, in the order deflate packs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace disk_image {

// Bits in the order deflate packs them: from the least significant bit of
// each byte on. Past the input's end the bits read as 0, but taking them
// fails.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> input) : m_input(input) {}

    std::uint32_t peek(unsigned count)
    {
        refill();
        return static_cast<std::uint32_t>(m_bits & ((std::uint64_t{1} << count) - 1));
    }
    bool drop(unsigned count)
    {
        if (count > m_count)
            return false;
        m_bits >>= count;
        m_count -= count;
        return true;
    }
    std::optional<std::uint32_t> take(unsigned count)
    {
        const std::uint32_t value = peek(count);
        if (!drop(count))
            return std::nullopt;
        return value;
    }
    void to_byte_boundary() { drop(m_count % 8); }
    std::size_t input_size() const { return m_input.size(); }

private:
    void refill()
    {
        while (m_count <= 56 && m_position < m_input.size()) {
            m_bits |= std::uint64_t{m_input[m_position++]} << m_count;
            m_count += 8;
        }
    }

    std::span<const std::uint8_t> m_input;
    std::size_t m_position = 0;
    std::uint64_t m_bits = 0;
    unsigned m_count = 0;
};

}  // namespace disk_image
