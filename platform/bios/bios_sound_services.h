// The Tandy sound BIOS on int 1Ah, AH=80h-84h, reaching the DAC, the DMA
// controller and the interrupt controller through their ports:
//
//   80h  probe (AL=03h, CX=0): the sound-BIOS stand-in answers CX=5353h;
//        the Tandy BIOS changes nothing
//   81h  status: AX = DAC base port (C4h), carry set while a transfer runs
//   82h  record CX bytes into ES:BX at divider DX
//   83h  play CX bytes from ES:BX at divider DX, volume AL (0-7)
//   84h  stop any transfer
//
// A transfer is programmed on DMA channel 1 in pieces that do not cross a
// 64 KiB page (one or two), with the BIOS's own handler on IRQ 7 (vector
// 0Fh, the previous one kept and put back). At the end of the last piece,
// and after 84h, the BIOS calls int 15h with AX=91FBh: from the IRQ 7
// handler before its end of interrupt.
#pragma once

#include <array>
#include <cstdint>

#include "platform/config/settings.h"
#include "platform/pc/board.h"

namespace bios {

inline constexpr std::uint16_t kTransferCompleteCallout = 0x91FB;
inline constexpr std::uint16_t kProbeAnswerNoDac = 0x5353;

class SoundBios {
public:
    SoundBios(pc::Board& board, config::Model model);
    void install();
    // int 1Ah with AH=80h-84h.
    void service(pc::Regs& regs);

    // The bytes of the transfer that runs (all its pieces); 0 when none runs.
    std::uint32_t transfer_length() const { return m_running ? m_length : 0; }
    // Whether the transfer that runs (or ran last) plays rather than records.
    bool transfer_plays() const { return m_play; }

private:
    struct Piece {
        std::uint8_t page = 0;
        std::uint16_t offset = 0;
        std::uint16_t count_minus_one = 0;
    };

    void start(pc::Regs& regs, bool play);
    void program_piece(const Piece& piece);
    void end_transfer();
    void transfer_interrupt(pc::Regs& regs);
    void callout();

    pc::Board& m_board;
    config::Model m_model;
    bool m_running = false;
    bool m_play = false;
    std::array<Piece, 2> m_pieces{};
    int m_piece_count = 0;
    int m_piece = 0;
    std::uint32_t m_length = 0;
    pc::FarPtr m_saved_irq_vector{};
};

}  // namespace bios
