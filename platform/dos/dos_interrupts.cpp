#include "platform/dos/dos_interrupts.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/pc/memory_map.h"
#include "platform/pc/not_handled.h"

namespace dos {

namespace {

// Where DOS's own code lives.
constexpr std::uint16_t kBytesPerSector = 512;
constexpr std::uint8_t kCriticalErrorFail = 3;

void free_space(pc::Regs& regs)
{
    const std::int32_t free_bytes = disk_free(regs.dl());
    if (free_bytes < 0) {
        regs.ax = 0xFFFF;
        return;
    }
    // The smallest cluster that keeps the cluster count within 16 bits.
    std::uint32_t sectors_per_cluster = 1;
    while (static_cast<std::uint32_t>(free_bytes) / (kBytesPerSector * sectors_per_cluster) > 0xFFFF &&
           sectors_per_cluster < 0x8000)
        sectors_per_cluster *= 2;
    const std::uint32_t clusters = static_cast<std::uint32_t>(free_bytes) / (kBytesPerSector * sectors_per_cluster);
    regs.ax = static_cast<std::uint16_t>(sectors_per_cluster);
    regs.bx = static_cast<std::uint16_t>(std::min<std::uint32_t>(clusters, 0xFFFF));
    regs.cx = kBytesPerSector;
    regs.dx = regs.bx;
}

void dos_services(pc::Regs& regs)
{
    switch (regs.ah()) {
    case 0x0D: disk_reset(); return;
    case 0x25: set_vector(regs.al(), pc::FarPtr{regs.ds, regs.dx}); return;
    case 0x35: {
        const pc::FarPtr handler = get_vector(regs.al());
        regs.es = handler.segment;
        regs.bx = handler.offset;
        return;
    }
    case 0x36: free_space(regs); return;
    case 0x48: {
        const Result<std::uint16_t> block = allocate(regs.bx);
        regs.carry = !block.ok();
        if (block.ok()) {
            regs.ax = block.value();
        } else {
            regs.ax = block.error();
            regs.bx = largest_free_block();
        }
        return;
    }
    case 0x49: {
        const Status status = release(regs.es);
        regs.carry = !status.ok();
        if (!status.ok())
            regs.ax = status.error();
        return;
    }
    case 0x4C: terminate(regs.al());
    default: pc::log_not_handled("DOS function"); regs.carry = true; return;
    }
}

}  // namespace

void install_interrupts(pc::Machine& machine)
{
    machine.set_vector(0x21, machine.install_handler(dos_services, pc::kDosCodeSegment));
    machine.set_vector(0x23, machine.install_handler([](pc::Regs&) { end_on_break(); }, pc::kDosCodeSegment));
    machine.set_vector(0x24, machine.install_handler([](pc::Regs& regs) { regs.set_al(kCriticalErrorFail); },
                                                     pc::kDosCodeSegment));
    machine.set_vector(0x1B, machine.install_handler([](pc::Regs&) { request_break(); }, pc::kDosCodeSegment));
}

}  // namespace dos
