// Frames of full scale 1 as the host's sound devices receive them: 16-bit
// little-endian words, rounded, clipped at full scale.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

inline std::string s16_words(const std::vector<double>& frames)
{
    std::string bytes;
    for (double frame : frames) {
        const auto word = static_cast<std::uint16_t>(std::clamp(std::lround(frame * 32768), -32768L, 32767L));
        bytes += static_cast<char>(word & 0xFF);
        bytes += static_cast<char>(word >> 8);
    }
    return bytes;
}

}  // namespace test_support
