// The run of machine time: which event comes next, how far the chips have
// run, how a wait passes, and where keys come from.
//
// Time moves only where the program waits (a turn of a polling loop, a
// blocking BIOS call, a slow disk write), as on the virtual clock; on the
// real clock such a wait sleeps until the host's clock has reached the
// next event, so that machine time follows the wall clock but a program
// sees each event at its own time, however late the host runs it.
//
// Time runs event by event. Only what a program can observe is an event:
// a timer tick, the terminal count of a running DAC transfer, a scripted
// key; everything else (the samples themselves) is worked out lazily when
// a chip is touched or an event comes. Between two events every request
// that has come is served (when the interrupt flag allows), so handlers
// see the machine exactly as it stood at their event.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/config/settings.h"
#include "platform/pc/clock.h"
#include "platform/pc/key_script.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/pic8259.h"
#include "platform/pc/pit8253.h"
#include "platform/pc/tandy_dac.h"

namespace pc {

class Scheduler {
public:
    // The chips whose events it runs; dac is null on a machine without one.
    struct Chips {
        Pit8253& pit;
        Pic8259& pic;
        Keyboard& keyboard;
        TandyDac* dac;
    };

    Scheduler(Machine& machine, MachineClock::Mode mode, const std::vector<config::ScriptedKeys>& keys, Chips chips);
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    MachineClock& clock() { return m_clock; }
    // Machine time as the program sees it. While an interrupt handler runs
    // this is the time of the event it serves, also on the real clock where
    // the host may run the handler a little later: what the handler does
    // to the chips happens at its event.
    Picoseconds now() const;

    // Keys from outside the script (the terminal, a signal): scan codes
    // that arrive now.
    void receive_scan_codes(const std::vector<std::uint8_t>& codes);
    // Something that may have keys to give, asked at every turn of a wait
    // (the terminal): it gives their scan codes, and says whether more can
    // ever come.
    struct KeySource {
        std::function<std::vector<std::uint8_t>()> poll;
        int input_fd = -1;
    };
    void set_key_source(KeySource source) { m_key_source = std::move(source); }
    // Scripted keys are typed as a person types: each one when the one
    // before it has been taken in and the key buffer (which the BIOS
    // keeps) has room for it, so that none is lost however many are
    // scripted for one instant. Without this the keyboard always has room.
    void set_key_room(std::function<bool()> has_room) { m_key_room = std::move(has_room); }
    // A key of the host's own, typed at machine time at as the scripted
    // keys are, and counted among them.
    void script_key(Picoseconds at, std::vector<std::uint8_t> codes) { m_script.add({at, std::move(codes)}); }
    // Whether a key can still arrive: codes waiting, scripted keys left
    // that the buffer has room for, or a live source of keys.
    bool key_can_arrive() const;

    // Served at every turn of a wait, before keys are polled: requests from
    // outside the machine (the host's signals), which may press a key or end
    // the run.
    void on_outside_requests(std::function<void()> serve) { m_outside_requests = std::move(serve); }

    // On the virtual clock, a program that goes on waiting for a whole hour
    // of machine time after the last key could come (no scripted key left,
    // no terminal) can only be waiting for a key that never comes, such as
    // the stop key of a recording: the action, called once, ends the run or
    // presses that stop key.
    void on_endless_wait(std::function<void()> action) { m_endless_wait = std::move(action); }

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
    // One turn of a wait for a key. On the virtual clock, once only an
    // outside source (the terminal) can give one, the host waits a little
    // for its input first, so that the wait does not spin through time.
    void key_wait_turn();
    // Lets machine time pass with interrupts enabled, as a slow disk does.
    void run_for(Picoseconds duration);

private:
    Picoseconds machine_time() const;
    bool script_key_has_room() const;
    // When the next scripted key goes in; never while it has to wait.
    Picoseconds next_script_key() const;
    // Waits (virtual: jumps) until the time given, or input on the real clock.
    void advance_to(Picoseconds target);
    void poll_key_source();
    void check_endless_wait();

    Machine& m_machine;
    MachineClock m_clock;
    Chips m_chips;
    KeyScript m_script;
    KeySource m_key_source;
    std::function<void()> m_endless_wait;
    std::function<bool()> m_key_room;
    std::function<void()> m_outside_requests;
    Picoseconds m_chip_time = 0;  // the chips have run to here
    bool m_serving = false;       // an interrupt handler runs
    Picoseconds m_real_time = 0;  // machine time on the real clock
    Picoseconds m_last_key_time = 0;
    bool m_endless_wait_ended = false;
};

// From a signal handler: a key press (Enter) arrives at the next turn of
// the machine, as a stop key would. Safe to call from a signal handler.
void request_stop_key();

}  // namespace pc
