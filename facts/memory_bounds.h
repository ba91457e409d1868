// Conventional memory, the part of the machine's first 640 KiB that DOS
// hands out in paragraphs: it begins above the vector table, the BIOS data
// and the DOS area and ends where video memory begins. The memory map lays
// those areas out around it, and VPC_MEMORY_START may move the first free
// paragraph only within it.
#pragma once

#include <cstdint>

namespace facts {

// Paragraphs (16-byte units): the first one, at 08000h, and the end, at
// A0000h.
inline constexpr std::uint16_t kConventionalMemoryStart = 0x0800;
inline constexpr std::uint16_t kConventionalMemoryEnd = 0xA000;

}  // namespace facts
