/*
 * Records in the background from interrupt handlers. start_capture plans each buffer as one or two
 * DMA blocks, hooks the vectors and starts the transfer; the end of each block then programs the
 * next, switching buffers as long as the reader has cleared the other one's ready flag. The
 * handlers share g_engine with start_capture and stop_capture, so only one recording can run at a
 * time.
 */
#include "murlek/capture_engine.h"

#include "murlek/dma_channel.h"
#include "murlek/hardware.h"
#include "platform/dos/dos.h"
#include "platform/pc/interrupt_vectors.h"
#include "soundbios/sound_bios_calls.h"

namespace murlek {

namespace {

inline constexpr std::uint8_t kKeyboardIntercept = 0x4F;

// The engine's state for one recording.
struct Engine {
    BlockTable block_table{};
    // From 0 to 3; half of it, rounded down, is the buffer being filled.
    std::uint16_t block_index = 0;
    // Bytes of the blocks already ended in the current buffer, without the running one.
    std::uint16_t buffer_fill = 0;
    std::uint16_t dac_base = 0;
    pc::FarPtr saved_block_vector;
    pc::FarPtr saved_key_vector;
    std::uint8_t saved_mask = 0;
    // Borrowed from the caller of start_capture, so it must outlive the capture.
    CaptureFlags* flags = nullptr;
    bool started = false;
};

Engine g_engine;

std::uint8_t read_control() { return pc::inb(g_engine.dac_base + kDacControl); }
void write_control(std::uint8_t value) { pc::outb(g_engine.dac_base + kDacControl, value); }
void set_low_bits(std::uint8_t bits) { write_control(static_cast<std::uint8_t>((read_control() & ~kDacLowBits) | bits)); }
void clear_control_bits(std::uint8_t bits) { write_control(static_cast<std::uint8_t>(read_control() & ~bits)); }

void program_block(const CaptureBlock& block) { program_dma_block(block.page, block.offset, block.count_minus_one); }

}  // namespace

void CaptureFlags::clear()
{
    for (int b = 0; b < 2; ++b) {
        ready[b] = 0;
        final[b] = 0;
    }
    final_count = 0;
    overflow = 0;
}

std::uint32_t physical_address(pc::FarPtr address) { return address.physical() & 0xFFFFF; }

void plan_buffer(BlockTable& table, int b, std::uint32_t buffer_physical)
{
    const auto low = static_cast<std::uint16_t>(buffer_physical & 0xFFFF);
    const auto page = static_cast<std::uint8_t>(buffer_physical >> 16);
    CaptureBlock& first = table[2 * b];
    CaptureBlock& second = table[2 * b + 1];
    first.offset = low;
    first.page = page;
    if (low <= 0x8000) {
        first.count_minus_one = 0x7FFF;
        second = CaptureBlock{0, 0, 0};
    } else {
        // At 2C000h the first block runs to the end of the page, 4000h bytes (count 3FFFh), and
        // the second takes the other 4000h from 30000h. With low at 8001h the second block is a
        // single byte, count 0.
        first.count_minus_one = static_cast<std::uint16_t>(0xFFFF - low);
        second = CaptureBlock{0, static_cast<std::uint8_t>(page + 1), static_cast<std::uint16_t>(low - 0x8001)};
    }
}

void start_capture(std::uint16_t divider, pc::FarPtr buffer0, pc::FarPtr buffer1, CaptureFlags& flags)
{
    Engine& e = g_engine;
    e.flags = &flags;
    plan_buffer(e.block_table, 0, physical_address(buffer0));
    plan_buffer(e.block_table, 1, physical_address(buffer1));
    e.dac_base = soundbios::sound_status().base_port;
    e.block_index = 0;
    e.buffer_fill = 0;

    e.saved_block_vector = dos::get_vector(pc::kDacIrqVector);
    e.saved_key_vector = dos::get_vector(pc::kSystemServicesVector);
    dos::set_vector(pc::kDacIrqVector, pc::install_handler(block_done_handler));
    dos::set_vector(pc::kSystemServicesVector, pc::install_handler(stop_key_hook));
    e.started = true;

    pc::cli();
    // The channel stays masked until its registers, the divider and the interrupt mask are all
    // set, so that no sample moves early.
    pc::outb(kDmaSingleMask, kDmaMaskChannel1);
    program_block(e.block_table[0]);
    set_low_bits(kDacCaptureSetupBits);
    pc::outb(e.dac_base + kDacDividerLow, low_byte(divider));
    pc::outb(e.dac_base + kDacDividerHigh, high_byte(divider));
    set_low_bits(kDacCaptureArmedBits);
    e.saved_mask = pc::inb(kPicMask);
    pc::outb(kPicMask, static_cast<std::uint8_t>(e.saved_mask & ~kIrq7MaskBit));
    pc::outb(kDmaSingleMask, kDmaUnmaskChannel1);
    pc::sti();
}

void stop_capture()
{
    Engine& e = g_engine;
    // Without a start there are no saved vectors or mask to put back.
    if (!e.started)
        return;
    pc::cli();
    clear_control_bits(kDacTransferOn);
    pc::sti();
    dos::set_vector(pc::kDacIrqVector, e.saved_block_vector);
    dos::set_vector(pc::kSystemServicesVector, e.saved_key_vector);
    pc::cli();
    pc::outb(kPicMask, e.saved_mask);
    pc::sti();
}

void block_done_handler(pc::Regs& regs)
{
    Engine& e = g_engine;
    // Without the terminal count flag the interrupt is not for a finished block, so the former
    // handler gets it.
    if ((read_control() & kDacArm) == 0) {
        pc::far_call(e.saved_block_vector, regs);
        return;
    }
    pc::cli();
    pc::outb(kDmaSingleMask, kDmaMaskChannel1);
    clear_control_bits(kDacArm);
    // The length of a block is its count plus one: a buffer at 2C000h goes from 0 to 4000h to
    // 8000h, and only the last step fills it.
    e.buffer_fill = static_cast<std::uint16_t>(e.buffer_fill + e.block_table[e.block_index].count_minus_one + 1);
    if (e.buffer_fill >= kCaptureBufferBytes) {
        const int b = e.block_index / 2;
        CaptureFlags& flags = *e.flags;
        flags.ready[b] = 1;
        if (flags.ready[1 - b] == 1) {
            // The loop has not written the other buffer yet: there is no
            // room for the next block.
            flags.final[b] = 1;
            flags.final_count = kCaptureBufferBytes;
            flags.overflow = 1;
            clear_control_bits(kDacTransferOn);
            pc::outb(kPicCommand, kEndOfInterrupt);
            return;
        }
        e.block_index = static_cast<std::uint16_t>(2 * (1 - b));
        e.buffer_fill = 0;
    } else {
        ++e.block_index;
    }
    // The registers are written while the channel is masked; only with the block in place is the
    // DAC armed and the channel let go.
    program_block(e.block_table[e.block_index]);
    write_control(static_cast<std::uint8_t>(read_control() | kDacArm));
    pc::outb(kDmaSingleMask, kDmaUnmaskChannel1);
    pc::outb(kPicCommand, kEndOfInterrupt);
}

void stop_key_hook(pc::Regs& regs)
{
    Engine& e = g_engine;
    if (regs.ah() == kKeyboardIntercept) {
        pc::far_call(e.saved_key_vector, regs);
        return;
    }
    if (regs.al() >= 0x80) {
        regs.carry = false;
        return;
    }
    const std::uint8_t control = read_control();
    // The transfer is already off, as after an overflow, whose final_count must not be
    // overwritten.
    if ((control & kDacTransferOn) == 0) {
        regs.carry = false;
        return;
    }
    pc::cli();
    write_control(static_cast<std::uint8_t>(control & ~kDacTransferOn));
    // Masked first, so that the count stands still while its two bytes are read.
    pc::outb(kDmaSingleMask, kDmaMaskChannel1);
    const std::uint16_t remaining = dma_count_left();
    const int b = e.block_index / 2;
    CaptureFlags& flags = *e.flags;
    // With count 7FFFh and 6FFFh left, 1000h bytes of this block are done. A block that has ended
    // reads FFFFh, and the inner cast wraps 7FFFh - FFFFh to the full 8000h. buffer_fill adds the
    // earlier block of the same buffer.
    flags.final_count = static_cast<std::uint16_t>(
        static_cast<std::uint16_t>(e.block_table[e.block_index].count_minus_one - remaining) + e.buffer_fill);
    flags.final[b] = 1;
    flags.ready[b] = 1;
    pc::sti();
    regs.carry = false;
}

}  // namespace murlek
