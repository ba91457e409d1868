// The Tandy DAC: an 8-bit converter that records (successive
// approximation) or plays at a rate set by a 12-bit divider of its
// 3579545 Hz clock, fed and drained by DMA channel 1, with an interrupt
// when the DMA transfer reaches terminal count.
//
//   offset  write                                read
//   0       control: bits 0-1 mode (2 record,    the written bits, with bit 3
//           3 play), bit 2 DMA enable, bit 3     replaced by the interrupt
//           interrupt clear (0 clears the flag,  flag
//           1 lets terminal count set it), bit 4
//           interrupt enable
//   1       (sample data: ignored)               the last sample converted
//   2       divider bits 0-7                     as written
//   3       bits 0-3 divider bits 8-11,          as written
//           bits 5-7 amplitude of playback
//
// Rates: play = clock / divider; record = clock / (10 x divider + 13) on
// the machines of kind T and clock / (11.5 x divider + 13) on kind S. The
// clock may be off by a crystal error given in parts per million.
//
// The DAC works lazily: whenever it runs to a time, it converts every
// sample that fell due since it last ran and moves them by DMA in one go.
// A sample that falls due while the DMA channel cannot take it is lost, as
// the real converter overwrites its latch. At terminal count the flag is
// set if bit 3 was written as 1, and the interrupt line rises while the
// flag and bit 4 are both set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "facts/dac_levels.h"
#include "platform/config/settings.h"
#include "platform/pc/clock.h"

namespace pc {

class TandyDac {
public:
    static constexpr double kClockHz = 3579545.0;
    static constexpr std::uint8_t kModeMask = 0x03;
    static constexpr std::uint8_t kModeRecord = 0x02;
    static constexpr std::uint8_t kModePlay = 0x03;
    static constexpr std::uint8_t kDmaEnable = 0x04;
    static constexpr std::uint8_t kInterruptFlag = 0x08;
    static constexpr std::uint8_t kInterruptEnable = 0x10;

    enum class Kind { T, S };

    using Input = std::function<void(std::uint8_t*, std::size_t, double rate_hz)>;
    using Output = std::function<void(const std::uint8_t*, std::size_t, const Cadence& times, std::uint64_t first)>;

    // How the DAC reaches the rest of the board.
    struct Lines {
        // Transfers the DMA channel can make now, to memory or from it.
        std::function<std::uint32_t(bool to_memory)> dma_available;
        std::function<std::size_t(const std::uint8_t*, std::size_t)> dma_write_to_memory;
        std::function<std::size_t(std::uint8_t*, std::size_t)> dma_read_from_memory;
        std::function<void(bool level)> interrupt;
        // The analogue side: samples coming in (where nothing is connected,
        // the converter reads 80h, silence); samples going out, sample i of
        // a call converted at times.time_of(first + i); and the time up to
        // which the output has held its last level since (the converter
        // holds it between conversions, and while it is idle or records).
        Input input;
        Output output;
        std::function<void(Picoseconds)> output_held_to;
        // The converter starts to record (it was idle or playing), before it
        // takes the first sample of the recording.
        std::function<void()> recording_starts;
    };

    TandyDac(Kind kind, double crystal_ppm);
    void connect(Lines lines) { m_lines = std::move(lines); }
    // The analogue side alone, connected after the board's lines.
    void connect_input(Input input, std::function<void()> recording_starts)
    {
        m_lines.input = std::move(input);
        m_lines.recording_starts = std::move(recording_starts);
    }
    void connect_output(Output output, std::function<void(Picoseconds)> held_to)
    {
        m_lines.output = std::move(output);
        m_lines.output_held_to = std::move(held_to);
    }

    std::uint8_t read(std::uint8_t offset, Picoseconds now);
    void write(std::uint8_t offset, std::uint8_t value, Picoseconds now);
    // The DMA controller's terminal count for channel 1.
    void terminal_count();

    void run_to(Picoseconds t);
    // The time of the terminal count that the running transfer will reach.
    Picoseconds next_event() const;

    std::uint16_t divider() const;
    double record_rate_hz() const;
    double play_rate_hz() const;
    bool running() const;

private:
    double rate_hz() const;
    void restart(Picoseconds now);
    void update_interrupt_line();
    void record(std::uint64_t samples);
    // Samples first to first + samples - 1 of the cadence fell due.
    void play(std::uint64_t first, std::uint64_t samples);

    Kind m_kind;
    double m_clock_hz;
    Lines m_lines;
    std::uint8_t m_control = 0;
    std::uint8_t m_divider_low = 0;
    std::uint8_t m_divider_high = 0;
    bool m_flag = false;
    bool m_line = false;
    std::uint8_t m_last_sample = facts::kSilentSample;
    Cadence m_cadence;
    std::uint64_t m_samples_done = 0;
    Picoseconds m_last_run = 0;
    std::vector<std::uint8_t> m_chunk;
};

}  // namespace pc
