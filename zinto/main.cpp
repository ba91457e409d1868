#include <signal.h>

#include "platform/run/program.h"
#include "zinto/zinto.h"

int main(int argc, char** argv)
{
    // Standard output that is a closed pipe fails its writes, as a full
    // disk does, instead of ending the conversion halfway.
    ::signal(SIGPIPE, SIG_IGN);
    return run::run_program(argc, argv, zinto::run);
}
