// Stops that the shell's job control asks for: SIGTSTP (sent from outside,
// since a program that holds the keyboard raw takes Ctrl-Z as a key),
// SIGTTIN and SIGTTOU (the terminal touched from the background).
//
// Before the process stops, every registered action gives back what it
// holds in a mode of its own (the terminal's modes and screen); then the
// process stops as the signal stops it by default, so the shell sees a
// stopped job. Once it goes on, the span it stood still is left out of the
// host's running time (monotonic_clock.h), and continues() counts one
// more, as it does for every SIGCONT: the program's next turn then takes
// its modes back, where it is in the foreground.
//
// The stop is always made on the process's first thread, the one that took
// the signals: a signal that another thread (a sound device's) receives
// is handed on to it. A stop signal that was ignored at the start stays
// ignored. The actions must be async-signal-safe (write, tcsetattr).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/host/signals/emergency_actions.h"

namespace host {

// Room for a thread's signal mask in the host's own form.
inline constexpr std::size_t kSignalMaskBytes = 128;

// From now on, for the rest of the process; called on its first thread.
void take_stop_signals();

// A slot to hand back to remove_stop_action; -1 when all are taken.
int add_stop_action(EmergencyAction action, void* context);
void remove_stop_action(int slot);

// How many times the process has been continued (a stop ended, a SIGCONT).
unsigned continues();

// Holds the stop signals back on this thread while it lives, so that a
// stop never cuts into what it does (taking the terminal back, drawing).
class StopsHeld {
public:
    StopsHeld();
    ~StopsHeld();
    StopsHeld(const StopsHeld&) = delete;
    StopsHeld& operator=(const StopsHeld&) = delete;

private:
    // The thread's signal mask before, in the host's own form.
    std::array<std::uint8_t, kSignalMaskBytes> m_previous{};
};

}  // namespace host
