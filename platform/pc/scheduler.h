// The run of machine time: which event comes next, how far the chips have
// run, and how a wait passes.
//
// Time moves only where the program waits (a turn of a polling loop, a
// blocking BIOS call, a slow disk write), as on the virtual clock; on the
// real clock such a wait sleeps until the host's clock has reached the
// next event, so that machine time follows the wall clock but a program
// sees each event at its own time, however late the host runs it.
//
// Time runs event by event. Only what a program can observe is an event:
// a timer tick, the terminal count of a running DAC transfer, a scripted
// key (key_feed.h); everything else (the samples themselves) is worked
// out lazily when a chip is touched or an event comes. Between two events
// every request that has come is served (when the interrupt flag allows),
// so handlers see the machine exactly as it stood at their event.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/config/settings.h"
#include "platform/pc/clock.h"
#include "platform/pc/machine.h"
#include "platform/pc/pic8259.h"
#include "platform/pc/pit8253.h"
#include "platform/pc/tandy_dac.h"
#include "seams/notify.h"

namespace pc {

class Scheduler {
public:
    // The chips whose events it runs; dac is null on a machine without one.
    struct Chips {
        Pit8253& pit;
        Pic8259& pic;
        TandyDac* dac;
    };

    Scheduler(Machine& machine, MachineClock::Mode mode, HostTime& host_time, Chips chips);
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    MachineClock& clock() { return m_clock; }
    const MachineClock& clock() const { return m_clock; }
    // Machine time as the program sees it. While an interrupt handler runs
    // this is the time of the event it serves, also on the real clock where
    // the host may run the handler a little later: what the handler does
    // to the chips happens at its event.
    Picoseconds now() const;

    // Events from outside the chips (the keys typed at the keyboard): the
    // time of the next one (kNever: none yet), and what happens at it. They
    // never fall between a handler's port accesses, nor before the time the
    // chips have run to.
    struct OutsideEvents {
        std::function<Picoseconds()> next;
        std::function<void(Picoseconds t)> happen;
    };
    void set_outside_events(OutsideEvents events) { m_outside_events = std::move(events); }
    // Served at every turn of a wait, before time runs and after: input
    // from outside the machine.
    seams::Notify<>& on_outside_input() { return m_outside_input; }
    // At the start of every turn of a polling loop, after the outside input.
    seams::Notify<>& on_pause_turn() { return m_pause_turn; }
    // Whether the host's input for the keyboard ends a sleep of the real
    // clock early.
    void set_keys_wake(bool wake) { m_keys_wake = wake; }

    // The time of the next event.
    Picoseconds next_event() const;
    // Runs every chip to time t, handling the events on the way but serving
    // no interrupt.
    void run_chips_to(Picoseconds t);
    // Brings the chips to the time of a port access; gives that time.
    Picoseconds sync();
    // The interrupt controller's acknowledge cycle, with the chips brought
    // to the event of the request it serves.
    std::optional<std::uint8_t> acknowledge();
    // One turn of a polling loop: time runs to the next event (virtual) or
    // sleeps until it (real).
    void pause_turn();
    // Lets machine time pass with interrupts enabled, as a slow disk does.
    void run_for(Picoseconds duration);

private:
    Picoseconds machine_time() const;
    // When the next outside event happens; never while it has to wait.
    Picoseconds next_outside_event() const;
    // Waits (virtual: jumps) until the time given, or input on the real clock.
    void advance_to(Picoseconds target);
    void serve_outside_input();

    Machine& m_machine;
    MachineClock m_clock;
    Chips m_chips;
    OutsideEvents m_outside_events;
    seams::Notify<> m_outside_input;
    seams::Notify<> m_pause_turn;
    bool m_keys_wake = false;
    Picoseconds m_chip_time = 0;  // the chips have run to here
    bool m_serving = false;       // an interrupt handler runs
    Picoseconds m_real_time = 0;  // machine time on the real clock
};

}  // namespace pc
