// What must be put right even when the process does not end in order: the
// terminal's modes, the buffers of files written behind, the header of a
// WAV file being written.
//
// Registered actions run once, from the first of: a fatal signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP), an ending signal that
// the process neither takes nor ignores (signal_dispositions.h), or exit().
// The ending signals are every other signal that a process can catch and
// whose default ends it: SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
// SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGIO,
// SIGPWR, SIGSTKFLT and the real-time signals.
//
// They run whole whatever comes meanwhile: every ending and stop signal is
// held back on the thread that runs them, and a signal that another thread
// receives then waits for them. After a signal the process then ends by
// that first signal, as its default action ends it; signals that came
// meanwhile are not served. The actions must be async-signal-safe (write,
// pwrite, tcsetattr).
#pragma once

#include "platform/host/signals/signal_action_slots.h"

namespace host {

// A slot to hand back to remove_emergency_action; -1 when all are taken.
int add_emergency_action(EmergencyAction action, void* context);
void remove_emergency_action(int slot);

}  // namespace host
