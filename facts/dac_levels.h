// Levels of the Tandy DAC's unsigned 8-bit samples that the machine, its
// devices and the host's sound ends all know.
#pragma once

#include <cstdint>

namespace facts {

// What the DAC reads when nothing is connected to its input: the midpoint
// of its unsigned samples, silence.
inline constexpr std::uint8_t kSilentSample = 0x80;

}  // namespace facts
