/*
 * Moves scan codes one at a time from a queue into a latch, with the interrupt level following
 * whether the latch is full.
 */
#include "platform/pc/keyboard.h"

namespace pc {

std::uint8_t Keyboard::read(std::uint8_t offset) const { return offset == 0 ? m_latch : m_port_b; }

void Keyboard::write(std::uint8_t offset, std::uint8_t value)
{
    if (offset != 1)
        return;
    m_port_b = value;
    if (value & kAcknowledge) {
        m_held_clear = true;
        if (m_latch_full) {
            m_latch_full = false;
            if (m_interrupt)
                m_interrupt(false);
        }
    } else if (m_held_clear) {
        // Only a clear bit 7 that follows a set one lets a code in, so other writes with bit 7 low
        // leave the latch alone.
        m_held_clear = false;
        load_next();
    }
}

void Keyboard::receive(std::uint8_t scan_code)
{
    m_queue.push_back(scan_code);
    load_next();
}

void Keyboard::load_next()
{
    if (m_latch_full || m_held_clear || m_queue.empty())
        return;
    m_latch = m_queue.front();
    m_queue.pop_front();
    m_latch_full = true;
    if (m_interrupt)
        m_interrupt(true);
}

}  // namespace pc
