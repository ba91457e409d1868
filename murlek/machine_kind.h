// Which of the two DAC timings the machine has, from its ROM and the BIOS's
// system configuration table.
#pragma once

#include "murlek/options.h"

namespace murlek {

inline constexpr std::uint32_t kRomModelByte = 0xFFFFE;
inline constexpr std::uint32_t kRomTandyByte = 0xFC000;
inline constexpr std::uint8_t kPcModel = 0xFF;
inline constexpr std::uint8_t kTandyMarker = 0x21;
// Model FFh followed by submodel 00h, as a little-endian word.
inline constexpr std::uint16_t kKindSModelWord = 0x00FF;

// S only when every test holds, in this order; T as soon as one fails.
MachineKind detect_machine_kind();

}  // namespace murlek
