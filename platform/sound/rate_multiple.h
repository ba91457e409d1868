// Capture from a device opened at k times the DAC's rate.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace sound {

// The mean of each group of k device samples (rounded to nearest,
// halves up) as one DAC sample. A group may straddle two reads.
class GroupAverager {
public:
    explicit GroupAverager(unsigned k) : m_k(k) { assert(k > 0); }

    // Gives how many samples it wrote to out (at most count / k + 1).
    std::size_t average(const std::uint8_t* in, std::size_t count, std::uint8_t* out)
    {
        std::size_t written = 0;
        for (std::size_t i = 0; i < count; ++i) {
            m_sum += in[i];
            if (++m_in_group == m_k) {
                out[written++] = static_cast<std::uint8_t>((m_sum + m_k / 2) / m_k);
                m_sum = 0;
                m_in_group = 0;
            }
        }
        return written;
    }

private:
    unsigned m_k;
    unsigned m_sum = 0;
    unsigned m_in_group = 0;
};

}  // namespace sound
