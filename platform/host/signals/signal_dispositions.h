// The one owner of the process's signal dispositions. The programs and the
// run ask here for what they need of the signals; nothing else sets a
// signal's action.
//
// The first call of any of these (or of emergency_actions.h and
// stop_signals.h) installs every handler at once, in one order, and from
// then on each signal's action follows only from what has been asked, never
// from the order in which it was asked:
//
// - SIGINT: where interrupts are taken, the action given; otherwise an
//   ending signal.
// - SIGTERM and SIGHUP: where end requests are taken, requests that the
//   program serves at its next turn (take_end_request); otherwise ending
//   signals.
// - SIGPIPE and SIGXFSZ: ignored where asked, so that a write to a closed
//   pipe or past the host's file-size limit comes back failed or short;
//   otherwise ending signals.
// - SIGTSTP, SIGTTIN, SIGTTOU and SIGCONT: stop_signals.h.
// - SIGWINCH: counted by resizes(), once asked for.
// - every other signal that ends a process by default, and the fatal ones:
//   the emergency actions, then the end (emergency_actions.h).
//
// Taking a signal overrides its being ignored when the process started;
// otherwise an ending signal or a stop signal that was ignored then stays
// ignored. Every handler only stores to atomics or calls async-signal-safe
// functions, and holds back every ending and stop signal while it runs.
#pragma once

namespace host {

// Called from the signal's handler: it must be async-signal-safe.
// typed_at_terminal: the terminal turned a typed Ctrl-C into the signal
// (rather than another process sending it).
using InterruptAction = void (*)(bool typed_at_terminal);

// From now on SIGINT calls the action; given again, the later one.
void take_interrupts(InterruptAction action);

// From now on SIGTERM and SIGHUP are requests to end the run, kept until
// take_end_request hands them out; one that came before is forgotten.
void take_end_requests();

// A request to end the run from outside: the signal's number (the shells
// give 128 plus it as the exit code of a process that a signal ended) and
// its name.
struct EndRequest {
    int signal_number = 0;
    const char* name = "";
    explicit operator bool() const { return signal_number != 0; }
};

// The first request that came and was not handed out yet (others that
// came meanwhile are dropped); none (false) where no request came. At every
// turn of the program.
EndRequest take_end_request();

// From now on SIGPIPE and SIGXFSZ are ignored.
void ignore_broken_pipes();
void ignore_file_size_limit();

// From now on every change of the terminal's size is counted.
void count_resizes();
// How many times the terminal's size has changed since count_resizes.
unsigned resizes();

}  // namespace host
