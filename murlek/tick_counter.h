// The timer-tick counter that times the rate measurements' windows.
//
// Its handler counts each tick and acknowledges it at the interrupt
// controller, passing nothing on. The handler code is placed once, when the
// counter is made, and stays resident for the run; each measurement points
// the tick vector at it for the length of its windows and puts the saved
// vector back. A divider search measures hundreds of dividers, more than
// the machine's code area has room for if each measurement placed code of
// its own.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/pc/cpu.h"

namespace murlek {

class TickCounter {
public:
    // Places the handler code on the current machine; the vector is not
    // touched.
    TickCounter();

    pc::FarPtr handler() const { return m_handler; }

    // The count is one byte that the handler writes at interrupt time; every
    // read goes to memory.
    void reset() { m_state->ticks = 0; }
    std::uint8_t ticks() const { return m_state->ticks; }

private:
    struct State {
        volatile std::uint8_t ticks = 0;
    };
    // Shared with the handler code, which may outlive this object.
    std::shared_ptr<State> m_state;
    pc::FarPtr m_handler;
};

}  // namespace murlek
