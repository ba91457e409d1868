// PELLORA: the DAC divider tester. It takes no arguments.
#include "pellora/tester.h"
#include "platform/run/program.h"

int main(int argc, char** argv)
{
    run::ProgramOptions options;
    options.reads_keyboard = true;
    return run::run_program(argc, argv, [](const std::string&) { pellora::run_tester(); }, options);
}
