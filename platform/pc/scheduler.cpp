#include "platform/pc/scheduler.h"

#include <poll.h>

#include <algorithm>
#include <atomic>

#include "platform/pc/scan_codes.h"

namespace pc {

namespace {

std::atomic<bool> g_stop_key_requested{false};

}  // namespace

void request_stop_key() { g_stop_key_requested = true; }

Scheduler::Scheduler(Machine& machine, MachineClock::Mode mode, const std::vector<config::ScriptedKeys>& keys,
                     Chips chips)
    : m_machine(machine), m_clock(mode), m_chips(chips), m_script(keys)
{
    g_stop_key_requested = false;
}

bool Scheduler::script_key_has_room() const
{
    return !m_chips.keyboard.has_codes() && (!m_key_room || m_key_room());
}

Picoseconds Scheduler::next_script_key() const
{
    // A key that had to wait for room goes in as soon as there is some,
    // and never between a handler's port accesses.
    if (m_script.finished() || m_serving || !script_key_has_room())
        return kNever;
    return std::max(m_script.next_time(), m_chip_time);
}

Picoseconds Scheduler::next_event() const
{
    Picoseconds next = std::min(m_chips.pit.next_event(), next_script_key());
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
        if (next_script_key() <= step) {
            for (std::uint8_t code : m_script.take_next())
                m_chips.keyboard.receive(code);
            m_last_key_time = step;
        }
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
    m_clock.wait_until(target, m_key_source.input_fd);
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

void Scheduler::receive_scan_codes(const std::vector<std::uint8_t>& codes)
{
    for (std::uint8_t code : codes)
        m_chips.keyboard.receive(code);
    if (!codes.empty())
        m_last_key_time = now();
}

void Scheduler::poll_key_source()
{
    if (m_outside_requests)
        m_outside_requests();
    if (g_stop_key_requested.exchange(false))
        receive_scan_codes(make_and_break(kScanEnter));
    if (m_key_source.poll)
        receive_scan_codes(m_key_source.poll());
}

bool Scheduler::key_can_arrive() const
{
    return m_chips.keyboard.has_codes() || (!m_script.finished() && script_key_has_room()) ||
           m_key_source.poll != nullptr || g_stop_key_requested.load();
}

void Scheduler::check_endless_wait()
{
    constexpr Picoseconds kLongestKeylessWait = 3600 * kPicosecondsPerSecond;
    if (m_clock.mode() != MachineClock::Mode::virtual_time || !m_endless_wait || m_endless_wait_ended ||
        key_can_arrive() || now() - m_last_key_time < kLongestKeylessWait)
        return;
    m_endless_wait_ended = true;
    m_endless_wait();
}

void Scheduler::pause_turn()
{
    poll_key_source();
    check_endless_wait();
    if (m_machine.interrupts_enabled() && m_chips.pic.pending())
        return;  // a request waits to be served now
    advance_to(next_event());
    poll_key_source();
    if (!m_machine.interrupts_enabled())
        run_chips_to(machine_time());
}

void Scheduler::key_wait_turn()
{
    constexpr int kOutsideKeyWaitMs = 50;
    if (m_clock.mode() == MachineClock::Mode::virtual_time && m_script.finished() &&
        !m_chips.keyboard.has_codes() && m_key_source.input_fd >= 0) {
        pollfd fd{m_key_source.input_fd, POLLIN, 0};
        ::poll(&fd, 1, kOutsideKeyWaitMs);
    }
    m_machine.pause();
}

void Scheduler::run_for(Picoseconds duration)
{
    const Picoseconds end = machine_time() + duration;
    const bool enabled = m_machine.interrupts_enabled();
    m_machine.sti();
    while (machine_time() < end) {
        advance_to(std::min(next_event(), end));
        poll_key_source();
        m_machine.deliver_interrupts();
    }
    run_chips_to(machine_time());
    if (!enabled)
        m_machine.cli();
}

}  // namespace pc
