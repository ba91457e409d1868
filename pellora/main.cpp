// PELLORA: the DAC divider tester. It takes no arguments.
#include "pellora/tester.h"
#include "platform/dos/program.h"

int main(int argc, char** argv)
{
    dos::ProgramOptions options;
    options.reads_keyboard = true;
    return dos::run_program(argc, argv, [](const std::string&) { pellora::run_tester(); }, options);
}
