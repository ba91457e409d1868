// PELLORA: the DAC divider tester. It takes no arguments.
#include "pellora/main_sequence.h"
#include "platform/run/program.h"

// Fills in the program's options and hands control to run::run_program. The callback passes the
// command tail on to program_main and leaves its second argument unused; run_program's result
// becomes the exit code.
int main(int argc, char** argv)
{
    run::ProgramOptions options;
    options.name = "pellora";
    options.usage = "pellora";
    options.summary = "A bench for the Tandy DAC's dividers: record, play, step the playback divider, save.";
    options.arguments_heading = "It takes no arguments: everything is chosen from its menu.";
    options.reads_keyboard = true;
    options.live_meter = run::MeterPlace::below_screen;
    return run::run_program(argc, argv, [](const std::string& command_tail, const auto&) { pellora::program_main(command_tail); }, options);
}
