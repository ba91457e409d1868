#include "platform/run/program.h"
#include "veltron/driver.h"

namespace {

constexpr const char* kWavOption = "--wav";
constexpr const char* kModOption = "--mod";

}  // namespace

int main(int argc, char** argv)
{
    run::ProgramOptions options;
    options.name = "veltron";
    options.usage = "veltron [--wav] [--mod] file.snd [output-directory]";
    options.summary = "Turns a DeskMate .snd sound file into Amiga .mod samples (.sam) and tuning reports (.not).";
    options.arguments = {
        {"file.snd", "the DeskMate sound file; .snd is added to a name without a dot"},
        {"output-directory", "where the files go (it must exist); the current directory by default"},
    };
    options.host_options = {
        {kWavOption, "also write each note as NAME.wav, with its loop and tuning for samplers"},
        {kModOption, "also write one module BASE.mod that holds every note as an instrument"},
    };
    return run::run_program(
        argc, argv,
        [](const std::string& command_tail, const run::GivenHostOptions& given) {
            veltron::ExtraOutputs extra;
            extra.wav = given.count(kWavOption) != 0;
            extra.mod = given.count(kModOption) != 0;
            veltron::program_main(command_tail, extra);
        },
        options);
}
