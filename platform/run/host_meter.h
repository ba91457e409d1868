// The live status line (live_meter.h) where the host shows it: on standard
// error, where that is a terminal in the foreground, or on the terminal's
// row below the text screen; only on the real clock, and only on a model
// with the DAC, whose samples it follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/bios/bios.h"
#include "platform/config/settings.h"
#include "platform/pc/board.h"
#include "platform/run/live_meter.h"

namespace run {

class TerminalScreen;

class HostMeter {
public:
    HostMeter(const config::Settings& settings, pc::Board& board, bios::RomBios& bios)
        : m_settings(settings), m_board(board), m_bios(bios)
    {
    }
    HostMeter(const HostMeter&) = delete;
    HostMeter& operator=(const HostMeter&) = delete;

    // Shows the status line from now on, where the place has a terminal
    // and the clock is real; nothing otherwise.
    void show(MeterPlace place, const TerminalScreen& terminal);
    void end() { m_meter.reset(); }

    // Before the program's own output, or a line of the host's: the status
    // line goes first.
    void clear();
    void samples(const std::uint8_t* samples, std::size_t count, double rate_hz);
    // A file write of the program stored these bytes.
    void stored(std::size_t bytes);

private:
    const config::Settings& m_settings;
    pc::Board& m_board;
    bios::RomBios& m_bios;
    std::unique_ptr<LiveMeter> m_meter;
};

}  // namespace run
