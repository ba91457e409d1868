#include "murlek/driver.h"
#include "platform/run/program.h"

int main(int argc, char** argv)
{
    run::ProgramOptions options;
    options.reads_keyboard = true;
    // A recording stopped from outside ends as a stop key would end it, so
    // that the file is complete.
    options.terminate_signals_press_a_key = true;
    return run::run_program(
        argc, argv, [](const std::string& command_tail) { murlek::murlek_main(command_tail); }, options);
}
