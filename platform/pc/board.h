// The Tandy 1000's system board: the chips on the port bus (ports.h; the
// DAC is not on the model without one), the lines between them, the
// machine clock, and the run of time.
//
// Lines: timer output 0 -> IRQ 0, keyboard -> IRQ 1, DAC -> IRQ 7, DMA
// terminal count of channel 1 -> DAC.
//
// The run of time is the scheduler's (scheduler.h), and what reaches the
// keyboard and when is the key feed's (key_feed.h).
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/config/settings.h"
#include "platform/pc/dma8237.h"
#include "platform/pc/key_feed.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/pic8259.h"
#include "platform/pc/pit8253.h"
#include "platform/pc/scheduler.h"
#include "platform/pc/tandy_dac.h"

namespace pc {

class Board {
public:
    using SampleInput = TandyDac::Input;
    using SampleOutput = TandyDac::Output;

    // The real clock follows host_time, which outlives the board.
    Board(Machine& machine, const config::Settings& settings, HostTime& host_time);
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    Machine& machine() { return m_machine; }
    Scheduler& scheduler() { return m_scheduler; }
    KeyFeed& keys() { return m_keys; }
    bool has_dac() const { return m_dac != nullptr; }

    TandyDac* dac() { return m_dac.get(); }

    // The analogue side of the DAC (see TandyDac::connect_input and
    // connect_output), on a model that has one.
    void set_dac_input(SampleInput input, std::function<void()> recording_starts = {})
    {
        assert(m_dac);
        m_dac->connect_input(std::move(input), std::move(recording_starts));
    }
    void set_dac_output(SampleOutput output, std::function<void(Picoseconds)> held_to = {})
    {
        assert(m_dac);
        m_dac->connect_output(std::move(output), std::move(held_to));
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
    KeyFeed m_keys;
};

// Machine kind of the DAC's record formula on a model.
TandyDac::Kind dac_kind(config::Model model);

}  // namespace pc
