#include "murlek/driver.h"
#include "platform/run/program.h"

int main(int argc, char** argv)
{
    run::ProgramOptions options;
    options.name = "murlek";
    options.usage = "murlek [/S] [/T] [/N] [/nnnn] filename";
    options.summary = "Records the Tandy DAC's input into a mono 8-bit .wav file, from one key press to the next.";
    options.reads_keyboard = true;
    options.host_options = {
        {run::kQuietOption, "no live status line (time, bytes stored, level) on standard error while recording"},
    };
    options.live_meter = run::MeterPlace::standard_error;
    // A recording stopped from outside ends as a stop key would end it, so
    // that the file is complete.
    options.terminate_signals_press_a_key = true;
    return run::run_program(
        argc, argv, [](const std::string& command_tail, const auto&) { murlek::program_main(command_tail); },
        options);
}
