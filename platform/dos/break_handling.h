// DOS's break handling. A Ctrl-C reaches DOS in three ways: typed, as the
// key word 03h in the BIOS key buffer; as Ctrl-Break, through int 1Bh; and
// from the host, as SIGINT. DOS hands each one to its break handler, which
// calls whatever int 23h holds (DOS's own default ends the program with
// exit code 255, after "^C" and a line end on standard output).
//
// A typed Ctrl-C is taken from the key buffer where DOS reads the console
// and, as on a PC, where it writes to a standard device: a program that
// only writes is still stopped by it. The others wait until DOS's next
// call, or, while the console waits for keys, until the machine's next
// turn.
#pragma once

#include <cstdint>

namespace dos {

// A break from the host (SIGINT) or from int 1Bh; async-signal-safe.
// shown_by_terminal: the terminal on standard output has already shown the
// key as "^C", as it does for a Ctrl-C it turns into SIGINT itself.
void request_break(bool shown_by_terminal = false);
// Hands a requested break to the break handler.
void poll_break();
// A key word read from the BIOS keyboard: a Ctrl-C (03h) is handed to the
// break handler; true when it was one.
bool break_on_ctrl_c(std::uint16_t key_word);
// A Ctrl-C at the head of the BIOS key buffer is taken and handed to the
// break handler; any other key stays.
void take_typed_break();
// At a turn of the machine: a requested break goes to the break handler
// while the console waits for keys, as DOS's console read looks for one.
void serve_break_while_console_reads();
// DOS's own end on a break: "^C" and a line end on standard output (only
// the line end where the terminal showed the key), then exit code 255.
[[noreturn]] void end_on_break();
// A break requested before the session ended is not the next one's.
void forget_requested_break();

}  // namespace dos
