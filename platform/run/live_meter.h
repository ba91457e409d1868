// The host's live status line while the DAC records or plays: elapsed
// time, what the transfer has come to (with the DAC's divider and rate for
// a sound BIOS transfer), and the peak level of the last fifth of a second,
// shown about five times a second.
//
// A run of the meter begins with the first samples after it was cleared
// and counts machine time by the samples converted. The program's own
// output (a line, its screen) clears the status first, so that what the
// program writes stays exactly as it would be without the meter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/sound/level_meter.h"

namespace run {

// Where a program's status line goes: on standard error, where that is a
// terminal; or on the terminal's row below the text screen, where the
// terminal has one, else on a row of it that shows nothing of the screen.
enum class MeterPlace { none, standard_error, below_screen };

class LiveMeter {
public:
    // show writes the status text in place of the last; clear removes it.
    struct Display {
        std::function<void(const std::string& text)> show;
        std::function<void()> clear;
    };
    // The sound BIOS transfer that runs: its length in bytes (0 when none
    // runs), its direction and the DAC's divider. With a length, the status
    // gives the divider and its rate, progress and time left instead of the
    // bytes stored.
    struct Transfer {
        std::uint32_t length_bytes = 0;
        bool plays = false;
        unsigned divider = 0;
    };
    using TransferNow = std::function<Transfer()>;

    static constexpr double kRefreshSeconds = 0.2;

    LiveMeter(Display display, TransferNow transfer);
    ~LiveMeter();
    LiveMeter(const LiveMeter&) = delete;
    LiveMeter& operator=(const LiveMeter&) = delete;

    // Samples the DAC converted or played.
    void samples(const std::uint8_t* samples, std::size_t count, double rate_hz);
    // Bytes a file write stored on disk.
    void stored(std::size_t bytes);
    // Before the program's own output: the status goes and the run ends.
    void clear();

private:
    void show(double rate_hz);

    Display m_display;
    TransferNow m_transfer;
    bool m_running = false;
    bool m_shown = false;
    double m_elapsed_seconds = 0;
    double m_next_show_seconds = 0;
    std::uint64_t m_samples = 0;
    std::uint64_t m_bytes_stored = 0;
    sound::PeakLevel m_peak;
};

}  // namespace run
