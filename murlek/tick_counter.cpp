/*
 * Installs a handler that adds one to a byte count, wrapping from 255 to 0, before acknowledging
 * the interrupt.
 */
#include "murlek/tick_counter.h"

#include "murlek/hardware.h"

namespace murlek {

TickCounter::TickCounter() : m_state(std::make_shared<State>())
{
    m_handler = pc::install_handler([state = m_state](pc::Regs&) {
        state->ticks = static_cast<std::uint8_t>(state->ticks + 1);
        pc::outb(kPicCommand, kEndOfInterrupt);
    });
}

}  // namespace murlek
