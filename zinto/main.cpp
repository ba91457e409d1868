/*
 * Describes the program and its two arguments to run_program, with a callback that hands the
 * command tail to program_main.
 */
#include "platform/run/program.h"
#include "zinto/main_sequence.h"

int main(int argc, char** argv)
{
    run::ProgramOptions options;
    options.name = "zinto";
    options.usage = "zinto input-file output-file";
    options.summary = "Mixes a PCM .wav file to mono, narrows it to 8 bits and halves its rate, as you answer.";
    options.arguments = {
        {"input-file", "a PCM .wav file of 1 to 16 channels and 1 to 128 bits a sample"},
        {"output-file", "the converted file, created anew; what follows it is never read"},
    };
    // The callback ignores its second argument; the exit code is whatever run_program returns.
    return run::run_program(
        argc, argv, [](const std::string& command_tail, const auto&) { zinto::program_main(command_tail); }, options);
}
