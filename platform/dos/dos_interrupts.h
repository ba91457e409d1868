// DOS's own interrupt handlers in the machine's vector table:
//
//   int 23h  Ctrl-C: DOS's default ends the program with exit code 255
//   int 24h  critical error: fails the call (AL=3) without a prompt
//   int 1Bh  Ctrl-Break from the BIOS: makes the next DOS call see Ctrl-C
//
// The programs reach DOS's services through the DOS layer's calls
// (dos.h), not through int 21h, whose vector stays at the BIOS's IRET.
//
// DOS's break handling goes through int 23h of the vector table, so a
// program that points it at a handler that just returns makes Ctrl-C
// harmless.
#pragma once

#include "platform/pc/machine.h"

namespace dos {

void install_interrupts(pc::Machine& machine);

}  // namespace dos
