/*
 * Describes the recorder to the host layer and starts it. The name, usage text and argument list
 * go into a ProgramOptions, which run_program receives together with a function that calls
 * program_main. No argument is interpreted here: program_main gets the command tail as one string,
 * and the option reader splits it. The only decision is how an end request is answered, which
 * depends on the stage kept by the recording loop.
 */
#include "murlek/main_sequence.h"
#include "murlek/recording_loop.h"
#include "platform/run/program.h"

int main(int argc, char** argv)
{
    run::ProgramOptions options;
    options.name = "murlek";
    options.usage = "murlek [/S] [/T] [/N] [/nnnn] filename";
    options.summary = "Records the Tandy DAC's input into a mono 8-bit .wav file, from one key press to the next.";
    options.arguments_heading = "Arguments (a word that begins with / is a switch; switches count only before the "
                                "file name, in any case):";
    options.arguments = {
        {"/S", "the 1000 SL's divider formula"},
        {"/T", "the 1000 TL's divider formula; without /S or /T the ROM tells, and of both the last one wins"},
        {"/N", "no rate measurement: record at the formula's divider and write the requested rate"},
        {"/nnnn", "the rate in samples per second, 875 to 65535 (default 11000), in "
                  "decimal or as $ and hexadecimal digits ('/$2B11'), at least three "
                  "of them; the first switch that holds such a rate counts"},
        {"filename", "the first word that is not a switch; .wav is added to a name "
                     "without a dot; an absolute path takes its drive letter: C:/home/me/take"},
    };
    options.reads_keyboard = true;
    options.timed_recording = true;
    options.live_meter = run::MeterPlace::standard_error;
    // An end from outside stops a recording under way as a stop key would,
    // so that the file is complete; before the capture has started it ends
    // the program, whose clean-up deletes the file not yet begun.
    options.end_request_effect = [] {
        // The stage is read when the request arrives, not when the options are filled in.
        switch (murlek::recording_stage()) {
        case murlek::RecordingStage::under_way:
            return run::EndRequestEffect{true, "the recording is ended as a stop key ends it"};
        case murlek::RecordingStage::not_begun:
            return run::EndRequestEffect{false, "the recording had not begun, its file is deleted"};
        // The stage before the file is created and again after record_to_file has returned, so
        // there is no open recording to finish or delete.
        case murlek::RecordingStage::none:
            break;
        }
        return run::EndRequestEffect{};
    };
    return run::run_program(
        argc, argv, [](const std::string& command_tail, const auto&) { murlek::program_main(command_tail); },
        options);
}
