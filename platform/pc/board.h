// The Tandy 1000's system board: the chips on the port bus (ports.h; the
// DAC is not on the model without one), the lines between them, the
// machine clock, and the run of time.
//
// Lines: timer output 0 -> IRQ 0, keyboard -> IRQ 1, DAC -> IRQ 7, DMA
// terminal count of channel 1 -> DAC.
//
// The run of time is the scheduler's (scheduler.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/config/settings.h"
#include "platform/pc/dma8237.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/pic8259.h"
#include "platform/pc/pit8253.h"
#include "platform/pc/scheduler.h"
#include "platform/pc/tandy_dac.h"

namespace pc {

class Board {
public:
    using SampleInput = std::function<void(std::uint8_t*, std::size_t, double rate_hz)>;
    using SampleOutput =
        std::function<void(const std::uint8_t*, std::size_t, const Cadence& times, std::uint64_t first)>;

    Board(Machine& machine, const config::Settings& settings);
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    Machine& machine() { return m_machine; }
    Scheduler& scheduler() { return m_scheduler; }
    bool has_dac() const { return m_dac != nullptr; }

    TandyDac* dac() { return m_dac.get(); }

    // The analogue side of the DAC; silence and nothing until set. The
    // input hears when each recording starts, so that one with a beginning
    // (a file) can start it from there.
    void set_dac_input(SampleInput input, std::function<void()> recording_starts = {})
    {
        m_input = std::move(input);
        m_input_recording_starts = std::move(recording_starts);
    }
    // The output hears its samples with their conversion times (see
    // TandyDac::Lines), and how long it has held its level since.
    void set_dac_output(SampleOutput output, std::function<void(Picoseconds)> held_to = {})
    {
        m_output = std::move(output);
        m_output_held_to = std::move(held_to);
    }

private:
    void map_ports();
    void connect_dac();

    Machine& m_machine;
    Dma8237 m_dma;
    Pic8259 m_pic;
    Pit8253 m_pit;
    Keyboard m_keyboard;
    std::unique_ptr<TandyDac> m_dac;
    Scheduler m_scheduler;
    SampleInput m_input;
    std::function<void()> m_input_recording_starts;
    SampleOutput m_output;
    std::function<void(Picoseconds)> m_output_held_to;
};

// Machine kind of the DAC's record formula on a model.
TandyDac::Kind dac_kind(config::Model model);

}  // namespace pc
