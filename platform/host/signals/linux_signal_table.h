// Inside the signals' owner: what its files share. signal_dispositions.cpp
// installs every handler; the ending and stop handlers stand beside their
// actions (emergency_actions.cpp, stop_signals.cpp).
#pragma once

#include <signal.h>

namespace host::signal_table {

// Installs every handler the first time, in one order; afterwards nothing.
void ensure_installed();
// The stop signals go to the stop handler from now on (those ignored at
// the start stay ignored), SIGCONT to its count.
void take_stops();
// What every handler holds back while it runs: the ending and stop signals.
sigset_t held_while_handling();

// The handlers, and what exit() runs.
void on_ending_signal(int signal_number, siginfo_t* info, void* context);
void on_stop_signal(int signal_number);
void on_continue_signal(int signal_number);
void run_emergency_actions_at_exit();

}  // namespace host::signal_table
