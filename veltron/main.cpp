/*
 * Describes the converter's command line to run_program and hands over a callback that starts the
 * conversion. The callback turns the host options that were given into an ExtraOutputs and passes
 * it, with the command tail, to program_main.
 */
#include "platform/run/program.h"
#include "veltron/main_sequence.h"

namespace {

constexpr const char* kWavOption = "--wav";
constexpr const char* kModOption = "--mod";
constexpr const char* kTuningOption = "--tuning";
constexpr const char* kRateTuning = "rate";
constexpr const char* kReportTuning = "report";

}  // namespace

int main(int argc, char** argv)
{
    run::ProgramOptions options;
    options.name = "veltron";
    options.usage = "veltron [--wav] [--mod] [--tuning=report|rate] file.snd [output-directory]";
    options.summary = "Turns a DeskMate .snd sound file into Amiga .mod samples (.sam) and tuning reports (.not).";
    options.arguments = {
        {"file.snd", "the DeskMate sound file; .snd is added to a name without a dot"},
        {"output-directory", "where the files go (it must exist); the current directory by default"},
    };
    // The table and the callback's lookups share the same name constants, so an option must be
    // renamed in the constant alone. The check on the tuning accepts just the two words that the
    // callback can tell apart.
    options.host_options = {
        {kWavOption, "also write each note as NAME.wav, with its loop and tuning for samplers"},
        {kModOption, "also write one module BASE.mod that holds every note as an instrument"},
        {kTuningOption, "tune the .wav and .mod as the .not does (report, the default) or to the file's rate",
         "report|rate", "report or rate",
         [](const std::string& value) { return value == kReportTuning || value == kRateTuning; }},
    };
    return run::run_program(
        argc, argv,
        [](const std::string& command_tail, const run::GivenHostOptions& given) {
            veltron::ExtraOutputs extra;
            extra.wav = given.count(kWavOption) != 0;
            extra.mod = given.count(kModOption) != 0;
            // Without the option, or with report, the tuning keeps the default that ExtraOutputs
            // gives it.
            const auto tuning = given.find(kTuningOption);
            if (tuning != given.end() && tuning->second == kRateTuning)
                extra.tuning = veltron::Tuning::rate;
            veltron::program_main(command_tail, extra);
        },
        options);
}
