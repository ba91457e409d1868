#include "murlek/machine_kind.h"

#include "platform/pc/cpu.h"
#include "platform/pc/interrupt_vectors.h"

namespace murlek {

MachineKind detect_machine_kind()
{
    if (pc::peek(kRomModelByte) != kPcModel)
        return MachineKind::T;
    if (pc::peek(kRomTandyByte) != kTandyMarker)
        return MachineKind::T;
    pc::Regs regs;
    regs.set_ah(0xC0);
    // A BIOS without the call leaves the carry as it was: set means no table.
    regs.carry = true;
    pc::int86(pc::kSystemServicesVector, regs);
    if (regs.carry)
        return MachineKind::T;
    const std::uint32_t table = pc::FarPtr{regs.es, regs.bx}.physical();
    if (pc::peek16(table + 2) != kKindSModelWord)
        return MachineKind::T;
    return MachineKind::S;
}

}  // namespace murlek
