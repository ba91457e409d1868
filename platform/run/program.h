// A program's entry on the host: the host options, the command tail from
// the arguments, the machine's settings, the break key, the exit chain and
// the exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/run/end_requests.h"
#include "platform/run/host_options.h"
#include "platform/run/live_meter.h"

namespace run {

// The words joined by single blanks, as DOS hands a program its command
// tail; each program splits it itself, with no quoting.
std::string command_tail(const std::vector<std::string>& words);

// The command tail, and which of the program's host options were given.
using ProgramMain = std::function<void(const std::string& command_tail, const GivenHostOptions& host_options)>;

// One entry of --help: a word and what it does (filled into lines of
// the help's width).
struct HelpEntry {
    std::string word;
    std::string description;
};

// What a program asks of the host beyond DOS.
struct ProgramOptions {
    // For --help and --version: the program's name, its usage line (as the
    // manual page's synopsis has it), one line on what it does, and its own
    // arguments and switches under a heading.
    std::string name;
    std::string usage;
    std::string summary;
    std::string arguments_heading = "Arguments:";
    std::vector<HelpEntry> arguments;
    // The host options it takes beyond those of every program: --quiet (no
    // hints, and no live status where it has one), --strict (a refusal or
    // error gives exit code 1 and a line on standard error), --help and
    // --version.
    std::vector<HostOption> host_options;
    // The program records from one key press to the next: --duration
    // presses both keys (timed_recording.h).
    bool timed_recording = false;
    // The program reads the keyboard: where standard input is a terminal,
    // its keys reach the machine's keyboard (raw, while the program runs).
    bool reads_keyboard = false;
    // Where the live status line goes while the DAC runs on the real clock;
    // --quiet turns it off.
    MeterPlace live_meter = MeterPlace::none;
    // Where given, SIGTERM and SIGHUP are requests to end the run, served as
    // end_requests.h says with the effect that this gives at the moment, as
    // is a wait that no key can end; otherwise they end the process at once,
    // as by default, and every wait that no key can end ends the run.
    EndRequests::Effect end_request_effect;
};

// Runs a program to its end and gives its exit code: 0 after --help or
// --version without starting the machine; 2 without running it for an
// unknown host option, a bad setting or a current directory outside the
// folder of its drive; the error number after "Runtime error NNN" on
// standard error for a fatal run-time error; with --strict, 1 in place of
// 0 where the program met a refusal or an error.
int run_program(int argc, char** argv, const ProgramMain& program, const ProgramOptions& options = {});

}  // namespace run
