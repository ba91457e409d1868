// What the programs' run-time library keeps for the program that runs now:
// its exit chain and its notes to the host. Whoever runs a program (a
// Session, a test's machine) makes one current for as long as it lives.
#pragma once

#include "platform/rtl/exit_chain.h"
#include "platform/rtl/host_notes.h"

namespace rtl {

struct RunTime {
    ExitChain exit_chain;
    HostNotes notes;
};

RunTime& current();
void make_current(RunTime* run_time);

}  // namespace rtl
