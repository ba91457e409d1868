// A program's entry on the host: the command tail from the arguments, the
// machine's settings, the break key, the exit chain and the exit code.
#pragma once

#include <functional>
#include <string>

namespace run {

// The host arguments joined by single blanks, as DOS hands a program its
// command tail; each program splits it itself, with no quoting.
std::string command_tail(int argc, char** argv);

using ProgramMain = std::function<void(const std::string& command_tail)>;

// What a program asks of the host beyond DOS.
struct ProgramOptions {
    // The program reads the keyboard: where standard input is a terminal,
    // its keys reach the machine's keyboard (raw, while the program runs).
    bool reads_keyboard = false;
    // SIGTERM and SIGHUP press a key (Enter), as a stop key would, instead
    // of ending the process: a recorder then ends its recording itself.
    bool terminate_signals_press_a_key = false;
};

// Runs a program to its end and gives its exit code: 2 without running it
// when a setting is bad; the error number after "Runtime error NNN" on
// standard error for a fatal run-time error.
int run_program(int argc, char** argv, const ProgramMain& program, const ProgramOptions& options = {});

}  // namespace run
