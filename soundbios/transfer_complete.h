// The sound BIOS's transfer-complete call-out and the waits built on it.
//
// At the end of every transfer, and after a stop, the BIOS calls interrupt
// 15h with AX = 91FBh. The hook catches that one call: it sets its one-byte
// completion flag to 1 and returns at once, changing no register and not
// passing the call on. Every other interrupt 15h call (keyboard intercept,
// system configuration, ...) goes on untouched to the handler that was
// installed before.
//
// The divider tester keeps the hook installed for its whole run; the
// recorder hooks only for the length of each wait for DAC idle. Either
// places the handler code once, with its one hook.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/pc/cpu.h"
#include "platform/pc/interrupt_vectors.h"

namespace soundbios {

inline constexpr std::uint16_t kTransferCompleteCall = 0x91FB;

class TransferCompleteHook {
public:
    // Places the handler code on the current machine; nothing is hooked yet.
    TransferCompleteHook();

    // Saves the interrupt 15h vector and points it at the handler (DOS get
    // and set vector).
    void install();
    // Puts the saved vector back; nothing happens when not installed.
    void remove();
    bool installed() const { return m_installed; }

    // The flag is one byte that the handler writes at interrupt time; every
    // read goes to memory.
    void clear_flag() { m_state->flag = 0; }
    bool flag_set() const { return m_state->flag != 0; }
    // Polls the flag, letting the machine run one turn each time, until the
    // call-out has come. There is no time-out.
    void wait_for_flag() const;

private:
    struct State {
        volatile std::uint8_t flag = 0;
        pc::FarPtr previous;
    };
    // Shared with the handler code, which may outlive this object.
    std::shared_ptr<State> m_state;
    pc::FarPtr m_code;
    bool m_installed = false;
};

// Leaves the DAC idle: clears the flag, then repeats { stop sound; sound
// status until the carry is clear } until the call-out has set the flag.
// A hook that is not installed is installed for the length of the wait
// alone, and removed as soon as the flag has been seen.
void wait_for_dac_idle(TransferCompleteHook& hook);

}  // namespace soundbios
