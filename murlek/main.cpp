#include "murlek/driver.h"
#include "platform/dos/program.h"

int main(int argc, char** argv)
{
    return dos::run_program(argc, argv, [](const std::string& command_tail) { murlek::murlek_main(command_tail); });
}
