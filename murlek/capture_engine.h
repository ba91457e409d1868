// The capture engine: DMA channel 1 carries the DAC's samples into two
// alternating 32768-byte buffers without the processor touching a sample.
// The DAC raises interrupt 7 at the end of every DMA block, and
// block_done_handler programs the next one; stop_key_hook ends the capture
// on the interrupt 15h call that the BIOS makes for a struck key. The
// engine reports to the recording loop only through CaptureFlags.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/cpu.h"

namespace murlek {

inline constexpr std::uint16_t kCaptureBufferBytes = 0x8000;

// One DMA transfer block.
struct CaptureBlock {
    std::uint16_t offset = 0;  // low 16 bits of the physical start
    std::uint8_t page = 0;     // bits 16 and up
    std::uint16_t count_minus_one = 0;
    friend bool operator==(const CaptureBlock&, const CaptureBlock&) = default;
};

// Entries 2b and 2b + 1 are buffer b's first and second block; a buffer
// that does not cross a 64 KiB boundary uses only its first.
using BlockTable = std::array<CaptureBlock, 4>;

// Owned by the recording loop, written by the handlers at interrupt time.
// Each handler sets final_count before final and ready, so the loop that
// sees ready also sees the count.
struct CaptureFlags {
    volatile std::uint8_t ready[2] = {0, 0};
    volatile std::uint8_t final[2] = {0, 0};
    volatile std::uint16_t final_count = 0;
    volatile std::uint8_t overflow = 0;

    void clear();
};

std::uint32_t physical_address(pc::FarPtr address);

// Fills entries 2b and 2b + 1 for the 32768-byte buffer b at a physical
// address, split at the 64 KiB boundary where it crosses one.
void plan_buffer(BlockTable& table, int b, std::uint32_t buffer_physical);

// Installs both handlers and starts sampling into buffer 0.
void start_capture(std::uint16_t divider, pc::FarPtr buffer0, pc::FarPtr buffer1, CaptureFlags& flags);

// Stops sampling, removes both handlers and puts the interrupt mask back.
// A second call repeats the same writes and changes nothing more.
void stop_capture();

// The handlers, as installed on vectors 0Fh and 15h while capturing.
void block_done_handler(pc::Regs& regs);
void stop_key_hook(pc::Regs& regs);

}  // namespace murlek
