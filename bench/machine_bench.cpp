// Cost of the virtual machine's DAC capture: DMA channel 1 fills two
// alternating 32 KiB buffers, IRQ 7 at the end of each switches to the
// other, and the foreground polls as a recorder does.
//
//   machine_bench virtual [seconds]  machine time at ~65.5 kHz (default 3600);
//                                    prints host seconds
//   machine_bench real [seconds]     wall time at ~22 kHz (default 10); prints
//                                    user+system time over wall time
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/dos/dos.h"
#include "platform/pc/cpu.h"
#include "platform/run/session.h"

namespace {

constexpr std::uint16_t kBufferBytes = 0x8000;
constexpr std::uint16_t kDacBase = 0xC4;

struct Capture {
    std::uint32_t buffers[2] = {};
    int current = 0;
    volatile std::uint8_t ready[2] = {};
    std::uint64_t blocks = 0;

    void program(std::uint32_t buffer)
    {
        pc::outb(0x0A, 0x05);
        pc::outb(0x0B, 0x45);
        pc::outb(0x83, static_cast<std::uint8_t>(buffer >> 16));
        pc::outb(0x0C, 0xFF);
        pc::outb(0x03, 0xFF);
        pc::outb(0x03, 0x7F);
        pc::outb(0x02, static_cast<std::uint8_t>(buffer & 0xFF));
        pc::outb(0x02, static_cast<std::uint8_t>((buffer >> 8) & 0xFF));
        pc::outb(0x0A, 0x01);
    }
    void block_done()
    {
        const std::uint8_t control = pc::inb(kDacBase);
        pc::outb(kDacBase, static_cast<std::uint8_t>(control & ~0x08));
        ready[current] = 1;
        current = 1 - current;
        ++blocks;
        program(buffers[current]);
        pc::outb(kDacBase, static_cast<std::uint8_t>(control | 0x08));
        pc::outb(0x20, 0x20);
    }
    void start(std::uint16_t divider)
    {
        dos::set_vector(0x0F, pc::install_handler([this](pc::Regs&) { block_done(); }));
        pc::cli();
        program(buffers[0]);
        pc::outb(kDacBase + 2, pc::Regs::low(divider));
        pc::outb(kDacBase + 3, pc::Regs::high(divider));
        pc::outb(kDacBase, 0x1E);
        pc::outb(0x21, static_cast<std::uint8_t>(pc::inb(0x21) & 0x7F));
        pc::sti();
    }
};

double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "virtual";
    const bool real = mode == "real";
    const double seconds = argc > 2 ? std::atof(argv[2]) : (real ? 10.0 : 3600.0);
    config::Settings settings;
    settings.clock = real ? config::ClockMode::real : config::ClockMode::virtual_time;
    settings.dac_in.kind = config::DacInputKind::silence;
    settings.dac_in.is_default = false;
    settings.dac_out.kind = config::DacOutputKind::null;
    settings.dac_out.is_default = false;
    // A key after the end keeps the run from counting as an endless wait.
    settings.keys = {{seconds + 60, config::ScriptedKeys::Kind::text, "x"}};
    run::Session session(settings);
    Capture capture;
    capture.buffers[0] = pc::physical_address(dos::allocate(kBufferBytes / 16).value(), 0);
    capture.buffers[1] = pc::physical_address(dos::allocate(kBufferBytes / 16).value(), 0);
    // Divider 4 records at 67539 Hz, 15 at 21960 Hz (machine kind T).
    const std::uint16_t divider = real ? 15 : 4;

    const auto wall_start = std::chrono::steady_clock::now();
    const double cpu_start = cpu_seconds();
    capture.start(divider);
    const pc::Picoseconds end = session.board.scheduler().now() + pc::seconds_to_picoseconds(seconds);
    int next = 0;
    while (session.board.scheduler().now() < end) {
        while (!capture.ready[next])
            pc::pause();
        capture.ready[next] = 0;
        next = 1 - next;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const double cpu = cpu_seconds() - cpu_start;
    std::printf("%s clock: %.0f s of machine time at %.0f Hz, %llu blocks: %.3f s host time, %.3f s CPU (%.2f%% of one core)\n",
                mode.c_str(), seconds, session.board.dac()->record_rate_hz(),
                static_cast<unsigned long long>(capture.blocks), wall, cpu, 100.0 * cpu / wall);
    return 0;
}
