// The system board's I/O ports, as the ROM BIOS and the board's wiring
// use them, and the interrupt lines and DMA channel of its devices.
//
//   00h-0Fh  8237 DMA controller (channel 1: address 02h, count 03h;
//            single mask 0Ah, mode 0Bh, clear flip-flop 0Ch)
//   20h-21h  8259 interrupt controller (command 20h, mask 21h)
//   40h-43h  8253 timer (channel 0 40h, control word 43h)
//   60h-61h  keyboard interface (scan code 60h, control 61h)
//   83h      DMA page register of channel 1
//   C4h-C7h  Tandy DAC (control C4h, divider C6h and C7h)
#pragma once

#include <cstdint>

namespace pc {

inline constexpr std::uint16_t kDmaFirstPort = 0x00;
inline constexpr std::uint16_t kDmaAddress1Port = 0x02;
inline constexpr std::uint16_t kDmaCount1Port = 0x03;
inline constexpr std::uint16_t kDmaSingleMaskPort = 0x0A;
inline constexpr std::uint16_t kDmaModePort = 0x0B;
inline constexpr std::uint16_t kDmaClearFlipFlopPort = 0x0C;
inline constexpr std::uint16_t kDmaLastPort = 0x0F;
inline constexpr std::uint16_t kDmaPage1Port = 0x83;

inline constexpr std::uint16_t kPicCommandPort = 0x20;
inline constexpr std::uint16_t kPicMaskPort = 0x21;
// OCW2 with only the EOI bit: the non-specific end of interrupt, which
// clears the highest-priority bit in service.
inline constexpr std::uint8_t kEndOfInterrupt = 0x20;

inline constexpr std::uint16_t kPitChannel0Port = 0x40;
inline constexpr std::uint16_t kPitControlPort = 0x43;

inline constexpr std::uint16_t kKeyboardDataPort = 0x60;
inline constexpr std::uint16_t kKeyboardControlPort = 0x61;

inline constexpr std::uint16_t kDacBasePort = 0xC4;
inline constexpr std::uint16_t kDacControlPort = kDacBasePort;
inline constexpr std::uint16_t kDacDividerLowPort = kDacBasePort + 2;
inline constexpr std::uint16_t kDacDividerHighPort = kDacBasePort + 3;
inline constexpr std::uint16_t kDacLastPort = kDacBasePort + 3;

inline constexpr int kDacDmaChannel = 1;
inline constexpr int kTimerIrq = 0;
inline constexpr int kKeyboardIrq = 1;
inline constexpr int kDacIrq = 7;

}  // namespace pc
