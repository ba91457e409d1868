/*
 * Plays and records through the DAC by DMA channel 1 and IRQ 7. service() picks the function from
 * AH; start() splits the buffer into pieces, takes over the interrupt vector and sets the first
 * piece going. transfer_interrupt() then starts the next piece or ends the transfer and makes the
 * INT 15h callout. The port writes and the member state go together: m_running is true just while
 * the vector is taken and m_saved_irq_vector is the one to put back.
 */
#include "platform/pc/bios_sound.h"

#include "platform/pc/bios_data.h"
#include "platform/pc/cpu.h"
#include "platform/pc/not_handled.h"
#include "platform/pc/tandy_dac.h"

namespace pc {

namespace {

constexpr std::uint16_t kDmaAddress1 = 0x02;
constexpr std::uint16_t kDmaCount1 = 0x03;
constexpr std::uint16_t kDmaSingleMask = 0x0A;
constexpr std::uint16_t kDmaMode = 0x0B;
constexpr std::uint16_t kDmaClearFlipFlop = 0x0C;
constexpr std::uint16_t kDmaPage1 = 0x83;
constexpr std::uint8_t kMaskChannel1 = 0x05;
constexpr std::uint8_t kUnmaskChannel1 = 0x01;
constexpr std::uint8_t kModeWriteChannel1 = 0x45;  // single, increment, to memory
constexpr std::uint8_t kModeReadChannel1 = 0x49;   // single, increment, from memory
constexpr std::uint16_t kPicCommand = 0x20;
constexpr std::uint16_t kPicMask = 0x21;
constexpr std::uint8_t kEoi = 0x20;
constexpr std::uint8_t kIrq7Mask = 0x80;
constexpr std::uint8_t kSoundIrqVector = 0x0F;

constexpr std::uint16_t kDacControl = kDacBasePort;
constexpr std::uint16_t kDacDividerLow = kDacBasePort + 2;
constexpr std::uint16_t kDacDividerHigh = kDacBasePort + 3;
// The control bits that start() sets anew; it leaves the others as it finds them.
constexpr std::uint8_t kTransferBits =
    TandyDac::kModeMask | TandyDac::kDmaEnable | TandyDac::kInterruptFlag | TandyDac::kInterruptEnable;

std::uint8_t low(std::uint16_t w) { return Regs::low(w); }
std::uint8_t high(std::uint16_t w) { return Regs::high(w); }

}  // namespace

SoundBios::SoundBios(Board& board, Model model) : m_board(board), m_model(model) {}

void SoundBios::install()
{
    m_board.machine().install_handler_at(kSoundIrqEntry, [this](Regs& regs) { transfer_interrupt(regs); });
}

void SoundBios::service(Regs& regs)
{
    switch (regs.ah()) {
    case 0x80:
        if (m_model == Model::shim)
            regs.cx = kProbeAnswerNoDac;
        return;
    case 0x81:
        regs.ax = kDacBasePort;
        // Carry tells the caller that a transfer is still going on.
        regs.carry = m_running;
        return;
    case 0x82: start(regs, false); return;
    case 0x83: start(regs, true); return;
    case 0x84:
        // The callout is made even when nothing was running.
        if (m_running)
            end_transfer();
        callout();
        return;
    default:
        log_not_handled("sound BIOS function");
        return;
    }
}

void SoundBios::start(Regs& regs, bool play)
{
    // The old transfer has to give the vector back first. Otherwise start() would save its own
    // entry as the previous handler, and an interrupt passed on would come back here. The replaced
    // transfer gets no callout.
    if (m_running)
        end_transfer();
    // Nothing to move, so it is complete at once. Going on would make first - 1 wrap to FFFFh, a
    // full 64 KiB.
    if (regs.cx == 0) {
        callout();
        return;
    }
    // Pieces that stay inside one 64 KiB page each.
    const std::uint32_t start = physical_address(regs.es, regs.bx);
    const std::uint32_t length = regs.cx;
    // The page register does not advance with the address. A start of 2F000h and a length of 3000h
    // give page 2, offset F000h, count FFFh, then page 3, offset 0, count 1FFFh. CX is at most
    // FFFFh, so two pieces are enough.
    const std::uint32_t first = std::min<std::uint32_t>(length, 0x10000 - (start & 0xFFFF));
    m_pieces[0] = {static_cast<std::uint8_t>(start >> 16), static_cast<std::uint16_t>(start & 0xFFFF),
                   static_cast<std::uint16_t>(first - 1)};
    m_piece_count = 1;
    if (first < length) {
        m_pieces[1] = {static_cast<std::uint8_t>((start >> 16) + 1), 0, static_cast<std::uint16_t>(length - first - 1)};
        m_piece_count = 2;
    }
    m_piece = 0;
    m_play = play;
    m_running = true;

    // The caller's interrupt state is put back at the end, so interrupts are not enabled for a
    // caller that had them off.
    const bool enabled = interrupts_enabled();
    cli();
    m_saved_irq_vector = m_board.machine().vector(kSoundIrqVector);
    m_board.machine().set_vector(kSoundIrqVector, kSoundIrqEntry);
    outb(kPicMask, static_cast<std::uint8_t>(inb(kPicMask) & ~kIrq7Mask));
    program_piece(m_pieces[0]);
    // The volume shares a port with the divider's top 4 bits: AL = 5 gives A0h, and with DX =
    // 01BFh the high port gets A1h.
    const std::uint8_t amplitude = play ? static_cast<std::uint8_t>((regs.al() & 7) << 5) : 0;
    outb(kDacDividerLow, low(regs.dx));
    outb(kDacDividerHigh, static_cast<std::uint8_t>((high(regs.dx) & 0x0F) | amplitude));
    const std::uint8_t mode = play ? TandyDac::kModePlay : TandyDac::kModeRecord;
    const std::uint8_t control = inb(kDacControl);
    // Written last, once the vector, the DMA channel and the divider are ready for the transfer to
    // begin.
    outb(kDacControl, static_cast<std::uint8_t>((control & ~kTransferBits) | mode | TandyDac::kDmaEnable |
                                                TandyDac::kInterruptFlag | TandyDac::kInterruptEnable));
    if (enabled)
        sti();
}

void SoundBios::program_piece(const Piece& piece)
{
    // The channel stays masked while its registers are half written. Clearing the flip-flop makes
    // the next byte a low one; the two count bytes bring it back to low for the address.
    outb(kDmaSingleMask, kMaskChannel1);
    outb(kDmaMode, m_play ? kModeReadChannel1 : kModeWriteChannel1);
    outb(kDmaPage1, piece.page);
    outb(kDmaClearFlipFlop, 0xFF);
    outb(kDmaCount1, low(piece.count_minus_one));
    outb(kDmaCount1, high(piece.count_minus_one));
    outb(kDmaAddress1, low(piece.offset));
    outb(kDmaAddress1, high(piece.offset));
    outb(kDmaSingleMask, kUnmaskChannel1);
}

void SoundBios::end_transfer()
{
    const std::uint8_t control = inb(kDacControl);
    outb(kDacControl, static_cast<std::uint8_t>(control & ~(TandyDac::kDmaEnable | TandyDac::kInterruptFlag)));
    outb(kDmaSingleMask, kMaskChannel1);
    m_board.machine().set_vector(kSoundIrqVector, m_saved_irq_vector);
    m_running = false;
}

void SoundBios::transfer_interrupt(Regs& regs)
{
    const std::uint8_t control = inb(kDacControl);
    // No EOI is sent on this path; that is left to the handler called.
    if (!m_running || !(control & TandyDac::kInterruptFlag)) {
        // Not the DAC's: whoever was there before gets it.
        m_board.machine().call(m_saved_irq_vector, regs);
        return;
    }
    if (++m_piece < m_piece_count) {
        // The interrupt flag is off while the channel is reprogrammed and goes back on for the
        // next piece.
        outb(kDacControl, static_cast<std::uint8_t>(control & ~TandyDac::kInterruptFlag));
        program_piece(m_pieces[m_piece]);
        outb(kDacControl, static_cast<std::uint8_t>(control | TandyDac::kInterruptFlag));
        outb(kPicCommand, kEoi);
        return;
    }
    // Ended before the callout, so that a callout handler may start a new transfer and find the
    // vector restored and m_running false.
    end_transfer();
    callout();
    outb(kPicCommand, kEoi);
}

void SoundBios::callout()
{
    Regs regs;
    regs.ax = kTransferCompleteCallout;
    int86(0x15, regs);
}

}  // namespace pc
