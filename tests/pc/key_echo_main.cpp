// A minimal program on the machine for black-box tests of the run itself:
// it prints the key word of every key it reads through int 16h, until
// Enter.
#include <cstdio>

#include "platform/dos/dos.h"
#include "platform/pc/cpu.h"
#include "platform/rtl/console.h"
#include "platform/run/program.h"

int main(int argc, char** argv)
{
    run::ProgramOptions options;
    options.name = "key_echo";
    options.reads_keyboard = true;
    return run::run_program(
        argc, argv,
        [](const std::string&, const auto&) {
            while (true) {
                pc::Regs regs;
                pc::int86(0x16, regs);
                char word[8];
                std::snprintf(word, sizeof word, "%04X", regs.ax);
                rtl::console_write_line(word);
                if (regs.al() == '\r')
                    return;
            }
        },
        options);
}
