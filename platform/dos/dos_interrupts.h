// DOS's own interrupt handlers in the machine's vector table:
//
//   int 21h  the services a program may also reach by INT: 0Dh disk reset,
//            25h set vector (AL, DS:DX), 35h get vector (AL; ES:BX), 36h
//            free space of drive DL (AX sectors per cluster, BX free
//            clusters, CX bytes per sector, DX clusters; AX=FFFFh for an
//            invalid drive), 48h allocate BX paragraphs (AX segment; on
//            failure carry, AX=8 and BX the largest block, so BX=FFFFh
//            asks for the largest block), 49h release ES, 4Ch end with AL
//   int 23h  Ctrl-C: DOS's default ends the program with exit code 255
//   int 24h  critical error: fails the call (AL=3) without a prompt
//   int 1Bh  Ctrl-Break from the BIOS: makes the next DOS call see Ctrl-C
//
// DOS's break handling goes through int 23h of the vector table, so a
// program that points it at a handler that just returns makes Ctrl-C
// harmless.
#pragma once

#include "platform/pc/machine.h"

namespace dos {

void install_interrupts(pc::Machine& machine);

}  // namespace dos
