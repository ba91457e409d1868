/*
 * Fills the machine's vector table with DOS's default handlers for Ctrl-C, critical errors and
 * Ctrl-Break. Each is a lambda that install_handler turns into an address under the DOS code
 * segment, which set_vector then stores.
 */
#include "platform/dos/dos_interrupts.h"

#include "platform/dos/dos.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/memory_map.h"

namespace dos {

namespace {

// The critical-error answer that makes DOS fail the call.
constexpr std::uint8_t kCriticalErrorFail = 3;

}  // namespace

void install_interrupts(pc::Machine& machine)
{
    machine.set_vector(pc::kCtrlCVector,
                       machine.install_handler([](pc::Regs&) { end_on_break(); }, pc::kDosCodeSegment));
    machine.set_vector(pc::kCriticalErrorVector,
                       machine.install_handler([](pc::Regs& regs) { regs.set_al(kCriticalErrorFail); },
                                               pc::kDosCodeSegment));
    // This handler only leaves a request and returns; the break itself is acted on later.
    machine.set_vector(pc::kCtrlBreakVector,
                       machine.install_handler([](pc::Regs&) { request_break(); }, pc::kDosCodeSegment));
}

}  // namespace dos
