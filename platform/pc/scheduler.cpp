#include "platform/pc/scheduler.h"

#include <algorithm>

namespace pc {

Scheduler::Scheduler(Machine& machine, MachineClock::Mode mode, HostTime& host_time, Chips chips)
    : m_machine(machine), m_clock(mode, host_time), m_chips(chips)
{
}

Picoseconds Scheduler::next_outside_event() const
{
    if (m_serving || !m_outside_events.next)
        return kNever;
    const Picoseconds next = m_outside_events.next();
    return next == kNever ? kNever : std::max(next, m_chip_time);
}

Picoseconds Scheduler::next_event() const
{
    Picoseconds next = std::min(m_chips.pit.next_event(), next_outside_event());
    if (m_chips.dac)
        next = std::min(next, m_chips.dac->next_event());
    return next;
}

void Scheduler::run_chips_to(Picoseconds t)
{
    while (true) {
        // Events in order: each chip runs to the next one, so that what one
        // event changes (a terminal count masks the channel) is in place
        // for the later ones.
        const Picoseconds step = std::min(next_event(), t);
        if (m_chips.dac)
            m_chips.dac->run_to(step);
        m_chips.pit.run_to(step);
        if (next_outside_event() <= step)
            m_outside_events.happen(step);
        m_chip_time = std::max(m_chip_time, step);
        if (step >= t)
            return;
    }
}

Picoseconds Scheduler::machine_time() const
{
    return m_clock.mode() == MachineClock::Mode::virtual_time ? m_clock.now() : m_real_time;
}

Picoseconds Scheduler::now() const { return m_serving ? m_chip_time : machine_time(); }

void Scheduler::advance_to(Picoseconds target)
{
    m_clock.wait_until(target, m_keys_wake);
    // On the real clock machine time catches up with the host's at each
    // wait, an event at a time when it lags behind; a wait that input ended
    // early ends at the host's time.
    if (m_clock.mode() == MachineClock::Mode::real)
        m_real_time = std::max(m_real_time, std::min(target, m_clock.now()));
}

Picoseconds Scheduler::sync()
{
    Picoseconds t = now();
    // With interrupts enabled, time stops at the next event on the way, so
    // that its requests are served (right after this access) before time
    // goes further: a block-end interrupt then reprograms the DMA before
    // the samples after it fall due.
    if (!m_serving && m_machine.interrupts_enabled())
        t = std::min(t, next_event());
    run_chips_to(t);
    return m_chip_time;
}

std::optional<std::uint8_t> Scheduler::acknowledge()
{
    // Called again after each handler has returned: its time is over.
    m_serving = false;
    while (true) {
        if (const std::optional<std::uint8_t> vector = m_chips.pic.acknowledge()) {
            m_serving = true;
            return vector;
        }
        // Nothing to serve yet: bring the chips forward one event at a
        // time, so that each request is served at the state of its event.
        const Picoseconds present = machine_time();
        const Picoseconds next = next_event();
        if (next > present) {
            run_chips_to(present);
            const std::optional<std::uint8_t> vector = m_chips.pic.acknowledge();
            m_serving = vector.has_value();
            return vector;
        }
        run_chips_to(next);
    }
}

void Scheduler::serve_outside_input()
{
    if (m_outside_input)
        m_outside_input();
}

void Scheduler::pause_turn()
{
    serve_outside_input();
    if (m_pause_turn)
        m_pause_turn();
    if (m_machine.interrupts_enabled() && m_chips.pic.pending())
        return;  // a request waits to be served now
    advance_to(next_event());
    serve_outside_input();
    if (!m_machine.interrupts_enabled())
        run_chips_to(machine_time());
}

void Scheduler::run_for(Picoseconds duration)
{
    const Picoseconds end = machine_time() + duration;
    const bool enabled = m_machine.interrupts_enabled();
    m_machine.sti();
    while (machine_time() < end) {
        advance_to(std::min(next_event(), end));
        serve_outside_input();
        m_machine.deliver_interrupts();
    }
    run_chips_to(machine_time());
    if (!enabled)
        m_machine.cli();
}

}  // namespace pc
