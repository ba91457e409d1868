/*
 * Runs DAC playback and recording over DMA channel 1 for the sound calls of int 1Ah. start() cuts
 * the buffer at 64 KiB physical page boundaries, takes over the IRQ 7 vector, programs the first
 * piece and then enables the DAC. Each interrupt of the transfer either programs the next piece or
 * ends the transfer and makes the int 15h callout. The piece list, m_running and the saved vector
 * are shared by the service calls and the interrupt handler. install() has to run before a
 * transfer starts, because start() points the vector at the entry that install() fills.
 */
#include "platform/bios/bios_sound_services.h"

#include "platform/bios/bios_data.h"
#include "platform/pc/cpu.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/not_handled.h"
#include "platform/pc/ports.h"
#include "platform/pc/tandy_dac.h"

namespace bios {

namespace {

constexpr std::uint8_t kMaskChannel1 = 0x05;
constexpr std::uint8_t kUnmaskChannel1 = 0x01;
constexpr std::uint8_t kModeWriteChannel1 = 0x45;  // single, increment, to memory
constexpr std::uint8_t kModeReadChannel1 = 0x49;   // single, increment, from memory
constexpr std::uint8_t kIrq7Mask = 0x80;
// The control port bits that start() replaces; the bits outside this set are written back as they
// were read.
constexpr std::uint8_t kTransferBits =
    pc::TandyDac::kModeMask | pc::TandyDac::kDmaEnable | pc::TandyDac::kInterruptFlag | pc::TandyDac::kInterruptEnable;

std::uint8_t low(std::uint16_t w) { return pc::Regs::low(w); }
std::uint8_t high(std::uint16_t w) { return pc::Regs::high(w); }

}  // namespace

SoundBios::SoundBios(pc::Board& board, config::Model model) : m_board(board), m_model(model) {}

void SoundBios::install()
{
    // Only the entry gets its handler here. The IRQ 7 vector points at it just while a transfer
    // runs.
    m_board.machine().install_handler_at(kSoundIrqEntry, [this](pc::Regs& regs) { transfer_interrupt(regs); });
}

void SoundBios::service(pc::Regs& regs)
{
    switch (regs.ah()) {
    case 0x80:
        if (m_model == config::Model::shim)
            regs.cx = kProbeAnswerNoDac;
        return;
    case 0x81:
        regs.ax = pc::kDacBasePort;
        regs.carry = m_running;
        return;
    case 0x82: start(regs, false); return;
    case 0x83: start(regs, true); return;
    case 0x84:
        // The callout follows even when nothing was running, but the vector and the ports are then
        // left alone.
        if (m_running)
            end_transfer();
        callout();
        return;
    default:
        pc::log_not_handled("sound BIOS function");
        return;
    }
}

void SoundBios::start(pc::Regs& regs, bool play)
{
    // The old transfer must end first, without a callout. Otherwise the BIOS's own entry would be
    // saved as the previous vector, and transfer_interrupt() would pass foreign interrupts back to
    // itself.
    if (m_running)
        end_transfer();
    // An empty transfer completes at once. Its count minus one would wrap to FFFFh, which the DMA
    // controller takes as 64 KiB.
    if (regs.cx == 0) {
        callout();
        return;
    }
    // Pieces that stay inside one 64 KiB page each.
    const std::uint32_t start = pc::physical_address(regs.es, regs.bx);
    const std::uint32_t length = regs.cx;
    // Start 1FF00h with CX=0300h leaves 100h bytes in page 1, so piece 0 is page 1, offset FF00h,
    // count 00FFh, and piece 1 is page 2, offset 0, count 01FFh. CX is at most FFFFh, so two
    // pieces are enough.
    const std::uint32_t first = std::min<std::uint32_t>(length, 0x10000 - (start & 0xFFFF));
    m_pieces[0] = {static_cast<std::uint8_t>(start >> 16), static_cast<std::uint16_t>(start & 0xFFFF),
                   static_cast<std::uint16_t>(first - 1)};
    m_piece_count = 1;
    if (first < length) {
        m_pieces[1] = {static_cast<std::uint8_t>((start >> 16) + 1), 0, static_cast<std::uint16_t>(length - first - 1)};
        m_piece_count = 2;
    }
    m_piece = 0;
    m_length = length;
    m_play = play;
    m_running = true;

    // The caller's interrupt state is remembered, so a caller that had interrupts off gets them
    // back off.
    const bool enabled = pc::interrupts_enabled();
    pc::cli();
    m_saved_irq_vector = m_board.machine().vector(pc::kDacIrqVector);
    m_board.machine().set_vector(pc::kDacIrqVector, kSoundIrqEntry);
    // A clear mask bit enables the IRQ; the other IRQs keep their setting.
    pc::outb(pc::kPicMaskPort, static_cast<std::uint8_t>(pc::inb(pc::kPicMaskPort) & ~kIrq7Mask));
    program_piece(m_pieces[0]);
    // The volume shares a port with the top four divider bits: AL=7 with DX=0234h writes E0h | 02h
    // = E2h. Recording leaves the volume bits 0.
    const std::uint8_t amplitude = play ? static_cast<std::uint8_t>((regs.al() & 7) << 5) : 0;
    pc::outb(pc::kDacDividerLowPort, low(regs.dx));
    pc::outb(pc::kDacDividerHighPort, static_cast<std::uint8_t>((high(regs.dx) & 0x0F) | amplitude));
    const std::uint8_t mode = play ? pc::TandyDac::kModePlay : pc::TandyDac::kModeRecord;
    const std::uint8_t control = pc::inb(pc::kDacControlPort);
    pc::outb(pc::kDacControlPort, static_cast<std::uint8_t>((control & ~kTransferBits) | mode | pc::TandyDac::kDmaEnable |
                                                pc::TandyDac::kInterruptFlag | pc::TandyDac::kInterruptEnable));
    if (enabled)
        pc::sti();
}

void SoundBios::program_piece(const Piece& piece)
{
    // The channel stays masked while it is reprogrammed, so no byte moves with a half-written
    // address or count.
    pc::outb(pc::kDmaSingleMaskPort, kMaskChannel1);
    pc::outb(pc::kDmaModePort, m_play ? kModeReadChannel1 : kModeWriteChannel1);
    pc::outb(pc::kDmaPage1Port, piece.page);
    // Resets the byte order so that the low byte comes first. The two count writes bring it back
    // to low for the address.
    pc::outb(pc::kDmaClearFlipFlopPort, 0xFF);
    pc::outb(pc::kDmaCount1Port, low(piece.count_minus_one));
    pc::outb(pc::kDmaCount1Port, high(piece.count_minus_one));
    pc::outb(pc::kDmaAddress1Port, low(piece.offset));
    pc::outb(pc::kDmaAddress1Port, high(piece.offset));
    pc::outb(pc::kDmaSingleMaskPort, kUnmaskChannel1);
}

// Needs a running transfer, since the saved vector is only valid then; the callers test m_running.
void SoundBios::end_transfer()
{
    const std::uint8_t control = pc::inb(pc::kDacControlPort);
    pc::outb(pc::kDacControlPort, static_cast<std::uint8_t>(control & ~(pc::TandyDac::kDmaEnable | pc::TandyDac::kInterruptFlag)));
    pc::outb(pc::kDmaSingleMaskPort, kMaskChannel1);
    m_board.machine().set_vector(pc::kDacIrqVector, m_saved_irq_vector);
    m_running = false;
}

void SoundBios::transfer_interrupt(pc::Regs& regs)
{
    const std::uint8_t control = pc::inb(pc::kDacControlPort);
    if (!m_running || !(control & pc::TandyDac::kInterruptFlag)) {
        // Not the DAC's: whoever was there before gets it.
        m_board.machine().call(m_saved_irq_vector, regs);
        return;
    }
    // With two pieces the first interrupt makes m_piece 1 and goes on; the second makes it 2 and
    // ends the transfer.
    if (++m_piece < m_piece_count) {
        pc::outb(pc::kDacControlPort, static_cast<std::uint8_t>(control & ~pc::TandyDac::kInterruptFlag));
        program_piece(m_pieces[m_piece]);
        pc::outb(pc::kDacControlPort, static_cast<std::uint8_t>(control | pc::TandyDac::kInterruptFlag));
        pc::outb(pc::kPicCommandPort, pc::kEndOfInterrupt);
        return;
    }
    // The transfer is over before the callout, so an int 15h handler finds m_running false and can
    // start the next one from there.
    end_transfer();
    callout();
    pc::outb(pc::kPicCommandPort, pc::kEndOfInterrupt);
}

void SoundBios::callout()
{
    // The callout gets registers of its own, so nothing it returns reaches the caller or the
    // interrupted program.
    pc::Regs regs;
    regs.ax = kTransferCompleteCallout;
    pc::int86(pc::kSystemServicesVector, regs);
}

}  // namespace bios
