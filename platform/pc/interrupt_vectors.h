// The interrupt vectors that the programs, DOS and the ROM BIOS use, by
// number. The interrupt controller places hardware interrupts 0 to 7 at
// vectors 08h to 0Fh; the others are software interrupts of the BIOS and
// of DOS.
#pragma once

#include <cstdint>

#include "platform/pc/memory_map.h"

namespace pc {

inline constexpr std::uint8_t kTimerTickVector = 0x08;       // IRQ 0
inline constexpr std::uint8_t kKeyboardIrqVector = 0x09;     // IRQ 1
inline constexpr std::uint8_t kDacIrqVector = 0x0F;          // IRQ 7, the DAC's
inline constexpr std::uint8_t kVideoVector = 0x10;           // BIOS video services
inline constexpr std::uint8_t kSystemServicesVector = 0x15;  // BIOS system services and call-outs
inline constexpr std::uint8_t kKeyboardVector = 0x16;        // BIOS keyboard services
inline constexpr std::uint8_t kSoundBiosVector = 0x1A;       // time of day; the Tandy sound BIOS at AH=80h-84h
inline constexpr std::uint8_t kCtrlBreakVector = 0x1B;       // the BIOS's call on Ctrl-Break
inline constexpr std::uint8_t kUserTickVector = 0x1C;        // the timer tick's call to the user
inline constexpr std::uint8_t kCtrlCVector = 0x23;           // DOS's Ctrl-C exit
inline constexpr std::uint8_t kCriticalErrorVector = 0x24;   // DOS's critical-error handler

// A vector's entry in the table at 0000:0000: a far pointer of four bytes,
// offset first.
inline constexpr std::uint32_t vector_entry(std::uint8_t number)
{
    return kVectorTableAddress + std::uint32_t{number} * 4;
}

}  // namespace pc
