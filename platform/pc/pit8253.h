// Intel 8253 programmable interval timer, channel 0: the system tick.
// Its input runs at 1193182 Hz; in mode 3 (square wave) or mode 2 (rate
// generator) its output rises once per divisor input cycles, which the
// board wires to IRQ 0. A divisor of 0 means 65536, the BIOS's 18.2 Hz.
// Channels 1 and 2 (refresh and speaker) are not modelled.
//
//   port  offset  write
//   40h   0       channel 0 divisor: low byte, then high byte (access 3)
//   43h   3       control word: bits 6-7 channel, 4-5 access (0 latch,
//                 1 low only, 2 high only, 3 low then high), 1-3 mode,
//                 bit 0 BCD
//   port  offset  read
//   40h   0       channel 0 count (latched by a control word of access 0)
//
// A new divisor takes effect when it is complete, restarting the period.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/pc/clock.h"

namespace pc {

class Pit8253 {
public:
    static constexpr double kInputHz = 1193182.0;

    Pit8253();

    std::uint8_t read(std::uint8_t offset, Picoseconds now);
    void write(std::uint8_t offset, std::uint8_t value, Picoseconds now);

    // Each rise of output 0.
    void on_output0(std::function<void()> callback) { m_on_output = std::move(callback); }

    // Runs to time t, raising output 0 for every period that ended.
    void run_to(Picoseconds t);
    Picoseconds next_event() const;
    double rate_hz() const { return m_cadence.rate_hz(); }

private:
    std::uint32_t divisor() const { return m_divisor == 0 ? 0x10000u : m_divisor; }
    void restart(Picoseconds now);
    std::uint16_t current_count(Picoseconds now) const;

    Cadence m_cadence;
    std::uint64_t m_ticks_done = 0;
    std::uint16_t m_divisor = 0;
    int m_access = 3;
    bool m_high_next = false;
    bool m_latched = false;
    std::uint16_t m_latch = 0;
    bool m_read_high_next = false;
    std::function<void()> m_on_output;
};

}  // namespace pc
