// The system side of the ROM BIOS: the power-on set-up of the chips, the
// timer tick (int 08h), the system services (int 15h), the time of day
// (int 1Ah AH=00h/01h, the rest of int 1Ah going to the sound BIOS), and
// the ROM identification.
//
// int 08h: adds one to the tick count at 0040:006C (wrapping after a day
// and setting the midnight flag at 0040:0070), calls int 1Ch, then sends
// the non-specific EOI.
// int 15h: AH=4Fh returns as it came (the key is kept); AH=90h/91h (device
// busy, interrupt complete) return AH=0 and carry clear; AH=C0h gives the
// configuration table at ES:BX (model, submodel at offsets 2, 3) with
// carry clear; anything else AH=86h and carry set.
#pragma once

#include <functional>

#include "platform/config/settings.h"
#include "platform/pc/board.h"

namespace bios {

class SystemBios {
public:
    SystemBios(pc::Board& board, config::Model model, std::function<void(pc::Regs&)> sound_service);
    void install();

private:
    void timer_tick(pc::Regs& regs);
    void system_services(pc::Regs& regs);
    void time_of_day(pc::Regs& regs);

    pc::Board& m_board;
    config::Model m_model;
    std::function<void(pc::Regs&)> m_sound_service;
};

}  // namespace bios
