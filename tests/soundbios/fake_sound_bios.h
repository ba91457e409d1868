// A scripted stand-in for the sound BIOS on interrupt 1Ah, installed on a
// fresh session, that records every call it gets.
#pragma once

#include <functional>
#include <vector>

#include "platform/pc/cpu.h"
#include "platform/run/session.h"

namespace soundbios_test {

struct FakeSoundBios {
    std::vector<pc::Regs> calls;
    // Answers a call; the default acts as a BIOS without sound services.
    std::function<void(pc::Regs&)> answer = [](pc::Regs&) {};

    void install()
    {
        pc::machine().set_vector(0x1A, pc::install_handler([this](pc::Regs& regs) {
            calls.push_back(regs);
            answer(regs);
        }));
    }
};

// The BIOS's call-out at the end of a transfer.
inline void transfer_complete_call_out()
{
    pc::Regs regs;
    regs.ax = 0x91FB;
    pc::int86(0x15, regs);
}

}  // namespace soundbios_test
