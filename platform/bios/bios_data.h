// Where the ROM BIOS keeps its state in the BIOS data area (memory_map.h),
// the text screen's size, and the ROM's entry points.
#pragma once

#include <cstdint>

#include "platform/pc/cpu.h"
#include "platform/pc/memory_map.h"

namespace bios {

inline constexpr std::uint32_t kShiftFlags = pc::kBiosDataAddress + 0x17;
inline constexpr std::uint32_t kKeyBufferHead = pc::kBiosDataAddress + 0x1A;
inline constexpr std::uint32_t kKeyBufferTail = pc::kBiosDataAddress + 0x1C;
// The key buffer: 16 words from offset 1Eh to 3Dh of segment 0040h; head
// and tail hold offsets into segment 0040h.
inline constexpr std::uint16_t kKeyBufferStart = 0x1E;
inline constexpr std::uint16_t kKeyBufferEnd = 0x3E;
inline constexpr std::uint32_t kVideoMode = pc::kBiosDataAddress + 0x49;
inline constexpr std::uint32_t kVideoColumns = pc::kBiosDataAddress + 0x4A;
inline constexpr std::uint32_t kVideoPageSize = pc::kBiosDataAddress + 0x4C;
inline constexpr std::uint32_t kCursorPositions = pc::kBiosDataAddress + 0x50;
inline constexpr std::uint32_t kCursorShape = pc::kBiosDataAddress + 0x60;
inline constexpr std::uint32_t kActivePage = pc::kBiosDataAddress + 0x62;
inline constexpr std::uint32_t kCrtPort = pc::kBiosDataAddress + 0x63;
inline constexpr std::uint32_t kTickCount = pc::kBiosDataAddress + 0x6C;
inline constexpr std::uint32_t kMidnightFlag = pc::kBiosDataAddress + 0x70;
inline constexpr std::uint32_t kBreakFlag = pc::kBiosDataAddress + 0x71;
inline constexpr std::uint32_t kKeyBufferStartPointer = pc::kBiosDataAddress + 0x80;
inline constexpr std::uint32_t kKeyBufferEndPointer = pc::kBiosDataAddress + 0x82;
inline constexpr std::uint32_t kVideoRowsMinusOne = pc::kBiosDataAddress + 0x84;
static_assert(kVideoRowsMinusOne < pc::kBiosDataEnd);

inline constexpr int kTextRows = 25;

// Ticks in a day: the tick count wraps to 0 here and sets the midnight flag.
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;

// ROM entry points, at the PC BIOS's customary addresses.
inline constexpr pc::FarPtr kInt08Entry{pc::kRomSegment, 0xFEA5};
inline constexpr pc::FarPtr kInt09Entry{pc::kRomSegment, 0xE987};
inline constexpr pc::FarPtr kInt10Entry{pc::kRomSegment, 0xF065};
inline constexpr pc::FarPtr kInt15Entry{pc::kRomSegment, 0xF859};
inline constexpr pc::FarPtr kInt16Entry{pc::kRomSegment, 0xE82E};
inline constexpr pc::FarPtr kInt1AEntry{pc::kRomSegment, 0xFE6E};
inline constexpr pc::FarPtr kSoundIrqEntry{pc::kRomSegment, 0xC100};
inline constexpr pc::FarPtr kConfigurationTable{pc::kRomSegment, 0xE6F5};

}  // namespace bios
