// Where the ROM BIOS keeps its state: the BIOS data area at segment 0040h,
// the colour text screen at B800h, and the ROM's own fixed addresses.
#pragma once

#include <cstdint>

#include "platform/pc/cpu.h"
#include "platform/pc/memory.h"

namespace bios {

inline constexpr std::uint32_t kBiosData = 0x400;
inline constexpr std::uint32_t kShiftFlags = kBiosData + 0x17;
inline constexpr std::uint32_t kKeyBufferHead = kBiosData + 0x1A;
inline constexpr std::uint32_t kKeyBufferTail = kBiosData + 0x1C;
// The key buffer: 16 words from offset 1Eh to 3Dh of segment 0040h; head
// and tail hold offsets into segment 0040h.
inline constexpr std::uint16_t kKeyBufferStart = 0x1E;
inline constexpr std::uint16_t kKeyBufferEnd = 0x3E;
inline constexpr std::uint32_t kVideoMode = kBiosData + 0x49;
inline constexpr std::uint32_t kVideoColumns = kBiosData + 0x4A;
inline constexpr std::uint32_t kVideoPageSize = kBiosData + 0x4C;
inline constexpr std::uint32_t kCursorPositions = kBiosData + 0x50;
inline constexpr std::uint32_t kCursorShape = kBiosData + 0x60;
inline constexpr std::uint32_t kActivePage = kBiosData + 0x62;
inline constexpr std::uint32_t kCrtPort = kBiosData + 0x63;
inline constexpr std::uint32_t kTickCount = kBiosData + 0x6C;
inline constexpr std::uint32_t kMidnightFlag = kBiosData + 0x70;
inline constexpr std::uint32_t kBreakFlag = kBiosData + 0x71;
inline constexpr std::uint32_t kKeyBufferStartPointer = kBiosData + 0x80;
inline constexpr std::uint32_t kKeyBufferEndPointer = kBiosData + 0x82;
inline constexpr std::uint32_t kVideoRowsMinusOne = kBiosData + 0x84;

inline constexpr std::uint32_t kTextScreen = 0xB8000;
inline constexpr int kTextRows = 25;

// Ticks in a day: the tick count wraps to 0 here and sets the midnight flag.
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;

// ROM entry points, at the PC BIOS's customary addresses.
inline constexpr pc::FarPtr kInt08Entry{0xF000, 0xFEA5};
inline constexpr pc::FarPtr kInt09Entry{0xF000, 0xE987};
inline constexpr pc::FarPtr kInt10Entry{0xF000, 0xF065};
inline constexpr pc::FarPtr kInt15Entry{0xF000, 0xF859};
inline constexpr pc::FarPtr kInt16Entry{0xF000, 0xE82E};
inline constexpr pc::FarPtr kInt1AEntry{0xF000, 0xFE6E};
inline constexpr pc::FarPtr kSoundIrqEntry{0xF000, 0xC100};
inline constexpr pc::FarPtr kConfigurationTable{0xF000, 0xE6F5};

// ROM identification: FFh at FFFFEh and 21h at FC000h on a Tandy 1000.
inline constexpr std::uint32_t kModelByteAddress = 0xFFFFE;
inline constexpr std::uint32_t kTandyIdAddress = 0xFC000;

}  // namespace bios
