// A small stand-in for the chips that the recorder programs directly: DMA
// channel 1, the interrupt controller's mask and end of interrupt, the
// timer's tick and the DAC's control and divider registers, plus a sound
// BIOS status call. The test moves time by hand: samples() lets the DAC
// deliver bytes, tick() raises the timer interrupt. Every port write is
// logged in order.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/config/settings.h"
#include "platform/dos/dos.h"
#include "platform/host/files/run_files.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory.h"
#include "platform/rtl/run_time.h"
#include "tests/support/session_streams.h"
#include "tests/support/temp_dir.h"

namespace murlek_test {

inline constexpr std::uint16_t kFakeDacBase = 0xC4;

class FakeBoard {
public:
    explicit FakeBoard(std::uint16_t memory_start = 0x0800);
    ~FakeBoard();

    // The DAC delivers this many bytes (as far as DMA lets it), numbered on
    // from the last one.
    void samples(std::uint32_t count);
    // The same, one byte at a time, serving the interrupts as they come.
    void run(std::uint32_t count)
    {
        for (std::uint32_t i = 0; i < count; ++i) {
            samples(1);
            deliver();
        }
    }
    // The timer's IRQ 0 comes due; served at the next delivery point.
    void tick() { m_tick_pending = true; }
    // Serves what is pending while the interrupt flag is set.
    void deliver() { machine.deliver_interrupts(); }

    // Port writes in order, as (port, value).
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes_from(std::size_t first) const
    {
        return {writes.begin() + static_cast<std::ptrdiff_t>(first), writes.end()};
    }

    // Chip state the tests look at.
    std::uint8_t dac_control = 0;
    bool dac_flag = false;
    std::uint16_t dac_divider = 0;
    std::uint8_t pic_mask = 0xB8;
    int end_of_interrupts = 0;
    bool dma_masked = true;
    std::uint8_t dma_mode = 0;
    std::uint8_t dma_page = 0;
    std::uint16_t dma_address = 0;
    std::uint16_t dma_count = 0;
    bool irq7_pending = false;
    std::uint8_t next_sample = 0;
    // The channel's page, address and count each time it was unmasked.
    struct Programmed {
        std::uint8_t page;
        std::uint16_t address, count;
    };
    std::vector<Programmed> unmasked;
    // Every physical address the DMA wrote, in order.
    std::vector<std::uint32_t> dma_targets;
    // What the pause of a polling loop does; by default one timer tick
    // after samples_per_tick bytes.
    std::uint32_t samples_per_tick = 0;

    config::Settings settings;
    host::RunFiles run_files;
    pc::PhysicalMemory memory;
    pc::Machine machine;
    // DOS's standard streams: what the program writes is in console.output().
    test_support::TempDir console_folder;
    test_support::SessionStreams console{console_folder};
    std::unique_ptr<dos::Dos> dos;
    rtl::RunTime run_time;

private:
    void write_port(std::uint16_t port, std::uint8_t value);
    std::uint8_t read_port(std::uint16_t port);
    bool m_flip_flop = false;
    bool m_tick_pending = false;
};

}  // namespace murlek_test
