// The tester's settings and its sound buffer, which live for one run.
#pragma once

#include <cstdint>

namespace pellora {

// The sound buffer is one block of this size, held for the whole run; the
// buffer size setting never exceeds it, so the block is never resized.
inline constexpr std::uint16_t kSoundBufferBytes = 65526;
inline constexpr std::uint16_t kMaxDivider = 4095;

struct TesterSettings {
    std::uint16_t buffer_size = kSoundBufferBytes;
    std::uint16_t playback_divider = 713;
    std::uint16_t recording_divider = 70;
};

}  // namespace pellora
