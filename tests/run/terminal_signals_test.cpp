// The three programs that read keys at a terminal, each sent every signal
// that can end a process while it waits for a key: however it ends, the
// terminal is left exactly as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/terminal_run.h"
#include "tests/support/wav_builder.h"

namespace {

using test_support::TempDir;
using test_support::TerminalRun;
using test_support::TerminalRunOptions;

struct EndingSignal {
    std::string name;
    int number;
};

// Every signal that a process can catch and whose default action ends it.
std::vector<EndingSignal> ending_signals()
{
    return {{"SIGHUP", SIGHUP},       {"SIGINT", SIGINT},       {"SIGQUIT", SIGQUIT},   {"SIGILL", SIGILL},
            {"SIGTRAP", SIGTRAP},     {"SIGABRT", SIGABRT},     {"SIGBUS", SIGBUS},     {"SIGFPE", SIGFPE},
            {"SIGUSR1", SIGUSR1},     {"SIGSEGV", SIGSEGV},     {"SIGUSR2", SIGUSR2},   {"SIGPIPE", SIGPIPE},
            {"SIGALRM", SIGALRM},     {"SIGTERM", SIGTERM},     {"SIGSTKFLT", SIGSTKFLT}, {"SIGXCPU", SIGXCPU},
            {"SIGXFSZ", SIGXFSZ},     {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},   {"SIGIO", SIGIO},
            {"SIGPWR", SIGPWR},       {"SIGSYS", SIGSYS},       {"SIGRTMIN", SIGRTMIN}, {"SIGRTMAX", SIGRTMAX}};
}

// What a signal does to a program that waits for a key.
enum class Effect {
    ends_the_process,  // the signal's own end: 128 + its number
    breaks,            // DOS's Ctrl-C: ^C, a line end and exit code 255
    is_ignored,        // the program goes on, and ends normally with its quit keys
    program_decides,   // the program's own handling; it ends, how is its concern
};

struct InteractiveProgram {
    std::string name;
    std::string binary;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string waiting;    // shown once it waits for a key
    std::string quit_keys;  // end it in order from there
    std::map<int, Effect> own_effects;  // beside SIGPIPE and SIGXFSZ, which all ignore
};

std::vector<InteractiveProgram> interactive_programs()
{
    const std::map<std::string, std::string> machine{
        {"VPC_CLOCK", "virtual"}, {"VPC_DAC_IN", "silence"}, {"VPC_DAC_OUT", "null"}};
    std::map<std::string, std::string> recorder = machine;
    recorder["VPC_DISK_FREE"] = "20000";  // a recording begun ends at once, the disk full
    return {
        {"zinto", ZINTO_BINARY, {"in.wav", "out.wav"}, {}, "(Y/n)  ", "\r\r\r", {{SIGINT, Effect::breaks}}},
        {"pellora", PELLORA_BINARY, {}, machine, "Enter your selection:", "9\r", {{SIGINT, Effect::is_ignored}}},
        // SIGTERM and SIGHUP are the recorder's own: it ends in order on them.
        {"murlek", MURLEK_BINARY, {"/N", "take"}, recorder, "Press a key to begin recording.", "x",
         {{SIGINT, Effect::is_ignored}, {SIGTERM, Effect::program_decides}, {SIGHUP, Effect::program_decides}}},
    };
}

struct SignalCase {
    InteractiveProgram program;
    EndingSignal signal;
};

std::vector<SignalCase> signal_cases()
{
    std::vector<SignalCase> cases;
    for (const InteractiveProgram& program : interactive_programs())
        for (const EndingSignal& signal : ending_signals())
            cases.push_back({program, signal});
    return cases;
}

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.program.name << ' ' << c.signal.name; }

class TerminalAfterSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(TerminalAfterSignal, IsLeftAsItWas)
{
    const InteractiveProgram& program = GetParam().program;
    const EndingSignal& signal = GetParam().signal;
    TempDir dir;
    dir.write("in.wav", wav_builder::pcm_wav({1, 8000, 8}, wav_builder::samples({1, 2, 3, 4}, 1)));
    TerminalRunOptions options;
    options.args = program.args;
    options.env = program.env;
    options.cwd = dir.path();
    TerminalRun run(program.binary, options);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_prompt(program.waiting)) << run.shown();

    run.send_signal(signal.number);
    const auto own = program.own_effects.find(signal.number);
    // A closed pipe or a file-size limit makes a write fail instead, as a
    // full device or a full disk does.
    const bool fails_a_write = signal.number == SIGPIPE || signal.number == SIGXFSZ;
    const Effect effect = fails_a_write                          ? Effect::is_ignored
                          : own != program.own_effects.end() ? own->second
                                                              : Effect::ends_the_process;
    if (effect == Effect::is_ignored) {
        run.type(program.quit_keys);
    }
    const int exit_code = run.finish();

    EXPECT_EQ(run.settings(), run.settings_at_start());
    switch (effect) {
    case Effect::ends_the_process: EXPECT_EQ(exit_code, 128 + signal.number); break;
    case Effect::breaks:
        EXPECT_EQ(exit_code, 255);
        EXPECT_TRUE(run.shown().ends_with("  ^C\n")) << run.shown();
        break;
    case Effect::is_ignored: EXPECT_EQ(exit_code, 0) << run.shown(); break;
    case Effect::program_decides: EXPECT_NE(exit_code, -1) << "still running"; break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEndingSignal, TerminalAfterSignal, testing::ValuesIn(signal_cases()),
                         [](const testing::TestParamInfo<SignalCase>& param_info) {
                             return param_info.param.program.name + "_" + param_info.param.signal.name;
                         });

}  // namespace
