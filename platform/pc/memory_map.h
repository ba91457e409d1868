// The fixed addresses of the machine's one MiB, from the bottom up:
//
//   00000h-003FFh  interrupt vector table: 256 far pointers, offset first
//   00400h-004FFh  BIOS data area (segment 0040h)
//   00500h-07FFFh  DOS area: DOS's own data from 0050h, its code at
//                  0070h, the programs' handler code at 0600h
//   08000h-9FFFFh  conventional memory that DOS hands out in paragraphs
//   A0000h-BFFFFh  video memory; the colour text screen at B8000h
//   F0000h-FFFFFh  ROM BIOS
//
// Segments and paragraphs are numbers of 16-byte units; physical
// addresses are 20-bit byte addresses.
#pragma once

#include <cstdint>

#include "facts/memory_bounds.h"

namespace pc {

inline constexpr std::uint32_t kMemorySize = 0x100000;

inline constexpr std::uint32_t kVectorTableAddress = 0x00000;
inline constexpr std::uint32_t kVectorTableEnd = 0x00400;

inline constexpr std::uint32_t kBiosDataAddress = 0x00400;
inline constexpr std::uint32_t kBiosDataEnd = 0x00500;

// Handler code lies in two areas of the DOS area: DOS's own from 0070:0000
// up to the programs', and the programs' from 0600:0000 up to the first
// paragraph that DOS hands out.
inline constexpr std::uint16_t kDosCodeSegment = 0x0070;
inline constexpr std::uint16_t kProgramCodeSegment = 0x0600;
inline constexpr std::uint32_t kDosAreaEnd = std::uint32_t{facts::kConventionalMemoryStart} << 4;
inline constexpr std::uint32_t kDosCodeEnd = std::uint32_t{kProgramCodeSegment} << 4;
inline constexpr std::uint32_t kProgramCodeEnd = kDosAreaEnd;

inline constexpr std::uint32_t kVideoMemoryAddress = std::uint32_t{facts::kConventionalMemoryEnd} << 4;
inline constexpr std::uint32_t kTextScreenAddress = 0xB8000;

// Conventional memory in paragraphs: its first paragraph when nothing else
// is asked for, and the end, where video memory begins.
using facts::kConventionalMemoryEnd;
using facts::kConventionalMemoryStart;

inline constexpr std::uint16_t kRomSegment = 0xF000;
// ROM identification: FFh at FFFFEh and 21h at FC000h on a Tandy 1000.
inline constexpr std::uint32_t kModelByteAddress = 0xFFFFE;
inline constexpr std::uint32_t kTandyIdAddress = 0xFC000;

}  // namespace pc
