#include "murlek/driver.h"
#include "murlek/recording_loop.h"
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
    // An end from outside stops a recording under way as a stop key would,
    // so that the file is complete; before the capture has started it ends
    // the program, whose clean-up deletes the file not yet begun.
    options.end_request_effect = [] {
        switch (murlek::recording_stage()) {
        case murlek::RecordingStage::under_way:
            return run::EndRequestEffect{true, "the recording is ended as a stop key ends it"};
        case murlek::RecordingStage::not_begun:
            return run::EndRequestEffect{false, "the recording had not begun, its file is deleted"};
        case murlek::RecordingStage::none:
            break;
        }
        return run::EndRequestEffect{};
    };
    return run::run_program(
        argc, argv, [](const std::string& command_tail, const auto&) { murlek::program_main(command_tail); },
        options);
}
