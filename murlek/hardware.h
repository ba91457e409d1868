// The ports and bits of the chips that the recorder programs directly.
//
//   8237 DMA, channel 1     02h address, 03h count, 0Ah single mask,
//                           0Bh mode, 0Ch clear byte flip-flop, 83h page
//   8259 interrupt control  20h command (end of interrupt), 21h mask
//   8253 timer, channel 0   40h counter, 43h mode
//   Tandy DAC               base+0 control, base+2 divider low,
//                           base+3 divider high
#pragma once

#include <cstdint>

namespace murlek {

inline constexpr std::uint16_t kDmaAddress1 = 0x02;
inline constexpr std::uint16_t kDmaCount1 = 0x03;
inline constexpr std::uint16_t kDmaSingleMask = 0x0A;
inline constexpr std::uint16_t kDmaMode = 0x0B;
inline constexpr std::uint16_t kDmaClearFlipFlop = 0x0C;
inline constexpr std::uint16_t kDmaPage1 = 0x83;

inline constexpr std::uint8_t kDmaMaskChannel1 = 0x05;
inline constexpr std::uint8_t kDmaUnmaskChannel1 = 0x01;
// Single transfer, address increment, no auto-initialisation, write to
// memory, channel 1.
inline constexpr std::uint8_t kDmaModeWriteChannel1 = 0x45;
inline constexpr std::uint8_t kDmaFlipFlopReset = 0xFF;

inline constexpr std::uint16_t kPicCommand = 0x20;
inline constexpr std::uint16_t kPicMask = 0x21;
inline constexpr std::uint8_t kEndOfInterrupt = 0x20;
// Hardware interrupt 7, the DAC's, as the mask bit.
inline constexpr std::uint8_t kIrq7MaskBit = 0x80;

inline constexpr std::uint16_t kTimerCounter0 = 0x40;
inline constexpr std::uint16_t kTimerMode = 0x43;
// Channel 0, low then high byte, mode 3, binary.
inline constexpr std::uint8_t kTimerSquareWave0 = 0x36;

inline constexpr std::uint16_t kDacControl = 0;
inline constexpr std::uint16_t kDacDividerLow = 2;
inline constexpr std::uint16_t kDacDividerHigh = 3;

// Control register bits 0 to 4; bits 5 to 7 are never changed.
inline constexpr std::uint8_t kDacLowBits = 0x1F;
// Transfer on: the DAC asks for DMA.
inline constexpr std::uint8_t kDacTransferOn = 0x04;
// Written as 1 the DAC flags terminal count; reads back as that flag. The
// capture uses it as its arm bit.
inline constexpr std::uint8_t kDacArm = 0x08;
// Successive approximation (record) with the transfer on.
inline constexpr std::uint8_t kDacMeasureBits = 0x06;
// The same with the interrupt enabled, before and after the arm bit.
inline constexpr std::uint8_t kDacCaptureSetupBits = 0x16;
inline constexpr std::uint8_t kDacCaptureArmedBits = 0x1E;

inline constexpr std::uint8_t low_byte(std::uint16_t w) { return static_cast<std::uint8_t>(w & 0xFF); }
inline constexpr std::uint8_t high_byte(std::uint16_t w) { return static_cast<std::uint8_t>(w >> 8); }

}  // namespace murlek
