// What reaches the machine's keyboard, and when: the key script (VPC_KEYS
// and the host's own scripted keys) at its machine times, the host's live
// keys (the terminal) and the stop key that a signal asks for at every turn
// of a wait, with the requests from outside the machine served first. It
// also tells whether a key can still arrive, and on the virtual clock
// judges a wait that no key will ever end.
//
// Scripted keys are typed as a person types: each one when the one before
// it has been taken in and the key buffer (which the BIOS keeps) has room
// for it, so that none is lost however many are scripted for one instant.
// They are events of the scheduler's. The live keys are typed so too, in
// order, from the machine time of the turn that found them, so that a paste
// of more keys than the buffer holds waits in the host for room; while the
// buffer is full, a break key (Ctrl-C, Ctrl-Break) goes ahead of the keys
// that wait, Ctrl-Break at once since it needs no room. The stop key goes
// in at the turn that finds it asked for.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/config/settings.h"
#include "platform/pc/clock.h"
#include "platform/pc/key_script.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/scheduler.h"
#include "seams/notify.h"

namespace pc {

class KeyFeed {
public:
    KeyFeed(Machine& machine, Scheduler& scheduler, Keyboard& keyboard, const std::vector<config::ScriptedKeys>& keys);
    KeyFeed(const KeyFeed&) = delete;
    KeyFeed& operator=(const KeyFeed&) = delete;

    // Something that may have keys to give, asked at every turn of a wait
    // (the terminal): it gives the scan codes of each key typed since, in
    // order. While there is one, the host's input for the keyboard ends a
    // sleep of the real clock early.
    struct KeySource {
        std::function<std::vector<std::vector<std::uint8_t>>()> poll;
        // Whether the source has given its last key (a pipe that ended);
        // it is then dropped, and no key can come from it. Without it the
        // source lasts.
        std::function<bool()> ended;
    };
    void set_key_source(KeySource source);
    // Whether the key buffer has room for one more key; without it the
    // keyboard always has room.
    void set_key_room(std::function<bool()> has_room) { m_key_room = std::move(has_room); }
    // A key of the host's own, typed at machine time at as the scripted
    // keys are, and counted among them.
    void script_key(Picoseconds at, std::vector<std::uint8_t> codes) { m_script.add({at, std::move(codes)}); }
    // Whether a key can still arrive: codes waiting, scripted keys left
    // that the buffer has room for, live keys waiting, or a live source of
    // keys.
    bool key_can_arrive() const;

    // Served at every turn of a wait, before keys are polled: requests from
    // outside the machine (the host's signals), which may press a key or end
    // the run.
    seams::Notify<>& on_outside_requests() { return m_outside_requests; }

    // On the virtual clock, a program that goes on waiting for a whole hour
    // of machine time after the last key could come (no scripted key left,
    // no terminal) can only be waiting for a key that never comes, such as
    // the stop key of a recording: the listener, told once, ends the run or
    // presses that stop key.
    seams::Notify<>& on_endless_wait() { return m_endless_wait; }

    // One turn of a wait for a key. On the virtual clock, once only an
    // outside source (the terminal) can give one, the host waits a little
    // for its input first, so that the wait does not spin through time.
    void key_wait_turn();

private:
    struct LiveKey {
        Picoseconds at;
        std::vector<std::uint8_t> codes;
    };

    bool buffer_has_room() const;
    bool script_key_has_room() const;
    // Whether the live key at the head of the line can go in now; while the
    // buffer is full, the break keys move to the head first.
    bool live_key_can_go();
    void receive_scan_codes(const std::vector<std::uint8_t>& codes);
    void poll_key_source();
    void check_endless_wait();

    Machine& m_machine;
    Scheduler& m_scheduler;
    Keyboard& m_keyboard;
    KeyScript m_script;
    KeySource m_key_source;
    std::deque<LiveKey> m_live_keys;  // typed, and waiting for their turn
    std::function<bool()> m_key_room;
    seams::Notify<> m_outside_requests;
    seams::Notify<> m_endless_wait;
    Picoseconds m_last_key_time = 0;
    bool m_endless_wait_ended = false;
};

// From a signal handler: a key press (Enter) arrives at the next turn of
// the machine, as a stop key would. Safe to call from a signal handler.
void request_stop_key();

}  // namespace pc
