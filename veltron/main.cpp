#include "platform/run/program.h"
#include "veltron/driver.h"

int main(int argc, char** argv)
{
    run::ProgramOptions options;
    options.name = "veltron";
    options.usage = "veltron <.snd file> [<output directory>]";
    options.summary = "Turns a DeskMate .snd sound file into Amiga .mod samples (.sam) and tuning reports (.not).";
    return run::run_program(
        argc, argv, [](const std::string& command_tail, const auto&) { veltron::program_main(command_tail); },
        options);
}
